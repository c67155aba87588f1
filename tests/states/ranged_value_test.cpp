/*
 * Checks the mapping of a value from its slider range (min to max) onto an output range (low to
 * high), the related normalising functions, and the tolerance comparison. Braces give value, min,
 * max, low and high in that order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "states/ranged_value.h"

namespace velotone {
namespace {

using states::RangedTriple;
using states::RangedValue;

TEST(RangeMapping, LinearInBothDirectionsWithoutClamping) {
    struct Case {
        RangedValue ranged;
        float plain;
        float inverted;
    };
    // In the last row 150 on 0 to 100 is the fraction 1.5, which gives 3 on 0 to 2; inverted, the
    // fraction is 1 - 1.5 = -0.5 and gives -1.
    const Case cases[] = {
        {{50, 0, 100, 0, 1}, 0.5f, 0.5f},   {{25, 0, 100, 0, 1}, 0.25f, 0.75f}, {{100, 0, 100, 1, 0.5f}, 0.5f, 1.0f},
        {{0, 0, 100, 1, 0.5f}, 1.0f, 0.5f}, {{150, 0, 100, 0, 2}, 3.0f, -1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(map_param_range(c.ranged), c.plain) << c.ranged.value;
        EXPECT_FLOAT_EQ(map_param_range(c.ranged, true), c.inverted) << c.ranged.value;
    }
    // A slider that runs downwards: (75 - 100) / (0 - 100) = 0.25, and 0.1 + 0.25 * 15.9 = 4.075.
    EXPECT_EQ(map_param_range({75, 100, 0, 0.1f, 16}), 4.0749998f);
}

TEST(RangeMapping, EmptyRangeMapsToTheLowEnd) {
    EXPECT_EQ(map_param_range({10, 10, 10, 0.3f, 1}), 0.3f);
    EXPECT_EQ(map_param_range({20, 10, 10, 0, 1}), 0.0f);
    EXPECT_EQ(map_param_range({20, 10, 10, 2, 1}, true), 2.0f);
    EXPECT_EQ(normalize_param_range({5, 2, 2, 0, 0}), 2.0f);
    EXPECT_EQ(normalize_param_inverted_half(RangedValue{5, 3, 3, 0, 0}), 0.5f);
    EXPECT_EQ(normalize_param_inverted_half(RangedTriple{5, 3, 3}), 0.5f);
    EXPECT_FALSE(std::isnan(map_param_quadratic({1, 1, 1, 0, 0})));
}

TEST(RangeMapping, NormalisersAndQuadratic) {
    // The fraction is added to min: 2 + (5 - 2) / 10 = 2.3.
    EXPECT_FLOAT_EQ(normalize_param_range({5, 2, 12, 0, 0}), 2.3f);
    EXPECT_FLOAT_EQ(map_param_quadratic({0, 0, 1, 0, 0}), 0.2f);
    EXPECT_FLOAT_EQ(map_param_quadratic({1, 0, 1, 0, 0}), 1.0f);
    EXPECT_FLOAT_EQ(normalize_param_inverted_half(RangedValue{0, 0, 100, 0, 0}), 1.0f);
    EXPECT_FLOAT_EQ(normalize_param_inverted_half(RangedTriple{100, 0, 100}), 0.5f);
    EXPECT_EQ(RangedValue({3, 0, 10, 1, 2}).get(), 3.0f);
}

TEST(RangedValue, NearlyEqualUsesTheLeftTolerance) {
    const RangedValue left{100, 0, 100, 0, 1};  // tolerance 0.005
    EXPECT_TRUE(RangedValue::nearly_equal(left, {100.004f, 0, 100, 0, 1}));
    EXPECT_FALSE(RangedValue::nearly_equal(left, {100.006f, 0, 100, 0, 1}));
    EXPECT_TRUE(RangedValue::nearly_equal(left, {100, 0, 100, 0, 7}));
    EXPECT_FALSE(RangedValue::nearly_equal(left, {NAN, 0, 100, 0, 1}));
    // With zero bounds a value is not nearly equal even to itself.
    EXPECT_FALSE(RangedValue::nearly_equal({1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}));
    // Not symmetric when the two tolerances differ.
    const RangedValue wide{100, 0, 100, 0, 400};  // tolerance 2
    // The values differ by 1, within 2 but not within 0.005, so the order of the arguments
    // decides.
    EXPECT_TRUE(RangedValue::nearly_equal(wide, {101, 0, 100, 0, 1}));
    EXPECT_FALSE(RangedValue::nearly_equal({101, 0, 100, 0, 1}, wide));
}

}  // namespace
}  // namespace velotone
