/*
 * Pins down the random helpers by feeding them scripted engine outputs, so that exact results and
 * the number of draws can be checked, and uses a seeded std::mt19937_64 where a range or a
 * distribution matters. Draw counts are part of the contract, since an extra draw would shift the
 * values that later users of a shared engine receive.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "stages/random/shared_engine.h"

namespace velotone {
namespace {

// An engine that returns its outputs from a list, over and over.
struct ListEngine {
    using result_type = uint64_t;
    // Must not be empty, because the call operator takes the index modulo its size.
    std::vector<uint64_t> outputs;
    std::size_t next = 0;
    std::size_t draws = 0;
    uint64_t operator()() {
        ++draws;
        return outputs[next++ % outputs.size()];
    }
};

TEST(SharedEngine, DrawsStayBelowOneWhenTheEngineGivesItsLargestOutput) {
    // As a float, 2^64 - 1 rounds up to 2^64, so a plain division by 2^64 would return exactly 1
    // and an index scaled from it would run one past the end.
    ListEngine engine{{std::numeric_limits<uint64_t>::max()}};
    EXPECT_LT(rng::unit_float(engine), 1.0f);
    EXPECT_LT(rng::unit_float_from_pair(engine), 1.0f);
    EXPECT_LT(std::size_t(rng::unit_float(engine) * 200.0f), 200u);
    ListEngine zero{{0}};
    EXPECT_EQ(rng::unit_float(zero), 0.0f);
    // Two 32-bit outputs make one value: (x1 + x2 2^32) / 2^64.
    ListEngine pair{{0, 1u << 31}};
    EXPECT_FLOAT_EQ(rng::unit_float_from_pair(pair), 0.5f);
}

TEST(SharedEngine, UniformIntegersMaskAndRejectIntoTheRange) {
    ListEngine one{{7}};
    EXPECT_EQ(rng::uniform_integer(one, 5, 5), 5u);
    EXPECT_EQ(one.draws, 0u) << "a range of one value draws nothing";
    // Range [10, 20]: 11 values, 4-bit mask; 15 and 12 are rejected, 3 taken.
    ListEngine engine{{0xff, 0x1c, 0x13}};
    EXPECT_EQ(rng::uniform_integer(engine, 10, 20), 13u);
    EXPECT_EQ(engine.draws, 3u);
    std::mt19937_64 mt(1);
    for (int i = 0; i < 1000; ++i) {
        const uint64_t v = rng::uniform_integer(mt, 0, 3);
        EXPECT_LE(v, 3u);
    }
}

TEST(SharedEngine, PolarNormalKeepsItsSecondValue) {
    std::mt19937_64 mt(7);
    rng::PolarNormal normal(-0.2f, 0.2f);
    double sum = 0.0, squares = 0.0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const double v = normal(mt);
        sum += v;
        squares += v * v;
    }
    const double mean = sum / n;
    // With 20000 samples the standard error of the mean is 0.2 / sqrt(20000), about 0.0014, well
    // inside the tolerance.
    EXPECT_NEAR(mean, -0.2, 0.01);
    EXPECT_NEAR(std::sqrt(squares / n - mean * mean), 0.2, 0.01);
    ListEngine engine{{uint64_t(1) << 62, uint64_t(3) << 62}};  // u = 0.25, 0.75: p = -0.5, q = 0.5
    rng::PolarNormal standard(0.0f, 1.0f);
    const float first = standard(engine);
    EXPECT_EQ(engine.draws, 2u);
    const float second = standard(engine);
    EXPECT_EQ(engine.draws, 2u) << "the kept value costs no draw";
    // p² + q² = 0.5 lies inside the unit circle, so the first pair is accepted. Both values share
    // one factor and differ in the sign of p and q.
    EXPECT_FLOAT_EQ(first, -second);
}

}  // namespace
}  // namespace velotone
