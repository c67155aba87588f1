#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>

#include "states/float_to_int.h"

namespace velotone {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr int32_t int_low = std::numeric_limits<int32_t>::min();
constexpr int32_t int_high = std::numeric_limits<int32_t>::max();

// Toward zero inside the range, as a cast; the range's ends beyond it; the
// fallback for a NaN. 2^31 is the first float above int32's range (the
// float nearest int32's maximum rounds up to it).
TEST(SaturatingCast, DefinedForEveryFloat) {
    const struct {
        float value;
        int32_t expected;
    } cases[] = {
        {2.9f, 2},
        {-2.9f, -2},
        {0.0f, 0},
        {-0.0f, 0},
        {2147483648.0f, int_high},
        {-2147483648.0f, int_low},
        {-4e9f, int_low},
        {1e30f, int_high},
        {inf, int_high},
        {-inf, int_low},
        {nan, 0},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(saturating_cast<int32_t>(each.value), each.expected) << each.value;
    }
    EXPECT_EQ(saturating_cast<int32_t>(nan, 7), 7);
    EXPECT_EQ(saturating_cast<int32_t>(2147483520.0f), 2147483520) << "the largest float below 2^31";
    EXPECT_EQ(saturating_cast<std::size_t>(-3.0f), 0u);
    EXPECT_EQ(saturating_cast<uint64_t>(inf), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(saturating_cast<uint64_t>(1e20), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(saturating_cast<uint64_t>(4294967296.0), 4294967296u);
}

}  // namespace
}  // namespace velotone
