/*
 * Checks a curve that yields one float per call to next(): random keyframes inside a range, a
 * fixed start value at the head of each cycle, and straight lines in between. A cycle lasts period
 * times length frames. Most tests draw a run of frames through take() and work out from the frame
 * number where keyframes and restarts must fall. The curve keeps its position between calls, so
 * the order of next() and update() decides which frame a value belongs to. Drawn values are
 * checked by range and relation, since no seed is set here.
 */
#include "processor/random_time_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace velotone {
namespace {

// Advances the caller's curve, so a second call carries on at the frame where the first one
// stopped.
std::vector<float> take(RandomTimeCurve& curve, int count) {
    std::vector<float> values;
    for (int i = 0; i < count; ++i) values.push_back(curve.next());
    return values;
}

TEST(RandomTimeCurve, InterpolatesLinearlyBetweenKeyframesAndRestartsEachCycle) {
    struct Case {
        int32_t period, length;
    };
    for (const Case c : {Case{4, 5}, Case{3, 2}, Case{7, 3}}) {
        SCOPED_TRACE(testing::Message() << "period " << c.period << " length " << c.length);
        RandomTimeCurve curve(c.period, c.length, false, -2.0f, 3.0f, 0.25f);
        const int cycle = c.period * c.length;
        // The extra frame makes the third start readable: with period 4 and length 5 a cycle is 20
        // frames, and frames 0, 20 and 40 must hold the start value.
        const std::vector<float> v = take(curve, 2 * cycle + 1);
        for (int start : {0, cycle, 2 * cycle}) EXPECT_EQ(v[start], 0.25f);
        for (int f = 0; f < 2 * cycle; ++f) {
            EXPECT_GE(v[f], -2.0f);
            EXPECT_LE(v[f], 3.0f);
            // Frame 6 with period 4 lies between keyframes 4 and 8, so t is 0.5 and the value must
            // be their midpoint.
            const int key = f - f % c.period, next_key = key + c.period;
            if (next_key % cycle == 0) continue;  // the cycle's end keyframe is never returned itself
            const float t = float(f % c.period) / float(c.period);
            EXPECT_NEAR(v[f], v[key] + (v[next_key] - v[key]) * t, 1e-5f) << "frame " << f;
        }
    }
}

TEST(RandomTimeCurve, PeriodOneReturnsEveryKeyframeAndEqualBoundsGiveTheMinimum) {
    // The start value lies outside the bounds, so a restart on every fourth frame can't be
    // mistaken for a drawn keyframe.
    RandomTimeCurve fresh(1, 4, false, 0.5f, 0.75f, -1.0f);
    const std::vector<float> v = take(fresh, 12);
    for (int f = 0; f < 12; ++f) {
        if (f % 4 == 0) {
            EXPECT_EQ(v[f], -1.0f) << f;
        } else {
            EXPECT_GE(v[f], 0.5f) << f;
            EXPECT_LE(v[f], 0.75f) << f;
        }
    }
    EXPECT_NE(v[1], v[2]);

    RandomTimeCurve flat(3, 4, false, 0.4f, 0.4f, 0.0f);
    const std::vector<float> w = take(flat, 12);
    // Frame 0 holds the start value and the 12-frame cycle ends just past the run, which leaves 3,
    // 6 and 9 as the drawn keyframes.
    for (int f = 3; f < 12; f += 3) EXPECT_EQ(w[f], 0.4f) << f;
}

TEST(RandomTimeCurve, OnlyAChangedSettingRestartsTheCurve) {
    RandomTimeCurve curve(2, 24, false, -1.0f, 1.0f, 0.5f);
    take(curve, 5);
    struct Step {
        const char* what;
        int32_t period, length;
        bool jitter;
        float min, max;
        bool restarts;
    };
    // Each row is compared with the settings left by the row before it, so their order matters:
    // every restarting row changes one setting only. The shortest cycle, 2 times 12 frames, is far
    // longer than the four frames drawn per row, so a start value here can't come from a cycle
    // running out.
    const Step steps[] = {
        {"same settings", 2, 24, false, -1.0f, 1.0f, false}, {"bounds", 2, 24, false, -1.0f, 2.0f, true},
        {"length", 2, 12, false, -1.0f, 2.0f, true},         {"period", 3, 12, false, -1.0f, 2.0f, true},
        {"jitter", 3, 12, true, -1.0f, 2.0f, true},
    };
    for (const Step& s : steps) {
        take(curve, 3);  // somewhere inside the cycle, never on its first frame
        curve.update(s.period, s.length, s.jitter, s.min, s.max);
        const float value = curve.next();
        if (s.restarts)
            EXPECT_EQ(value, 0.5f) << s.what;
        else
            EXPECT_NE(value, 0.5f) << s.what;
    }
    EXPECT_EQ(curve.get_min(), -1.0f);
    EXPECT_EQ(curve.get_max(), 2.0f);
}

TEST(RandomTimeCurve, TwoValueUpdateMeansPeriodOneLengthTwentyFourWithoutJitter) {
    // The constructor's period and length differ from 1 and 24, and 9 lies outside the new bounds,
    // so a leftover setting would put 9 on frames other than 0, 24 and 48.
    RandomTimeCurve curve(5, 3, true, 0.0f, 1.0f, 9.0f);
    curve.update(2.0f, 3.0f);
    const std::vector<float> v = take(curve, 49);
    for (int f = 0; f < 49; ++f) {
        if (f % 24 == 0)
            EXPECT_EQ(v[f], 9.0f) << f;
        else
            EXPECT_TRUE(v[f] >= 2.0f && v[f] <= 3.0f) << f << ": " << v[f];
    }
}

// Periods and lengths of zero or less come from host parameters and profile
// lists; they behave as 1 instead of dividing by zero or reading past the
// keyframe table.
TEST(RandomTimeCurve, PeriodsAndLengthsBelowOneBehaveAsOne) {
    struct Case {
        int32_t period, length;
    };
    for (const Case c : {Case{0, 4}, Case{-3, 4}, Case{1, 0}, Case{2, -1}, Case{0, 0}}) {
        SCOPED_TRACE(testing::Message() << "period " << c.period << " length " << c.length);
        RandomTimeCurve built(c.period, c.length, false, 1.0f, 2.0f, 0.0f);
        RandomTimeCurve updated(4, 4, false, 1.0f, 2.0f, 0.0f);
        updated.update(c.period, c.length, false, 1.0f, 2.0f);
        for (RandomTimeCurve* curve : {&built, &updated}) {
            // The restarts fall where the clamped settings put them.
            const std::vector<float> got = take(*curve, 10);
            // {-3, 4} acts as 1 by 4 and restarts at frames 0, 4 and 8. {2, -1} acts as 2 by 1, so
            // frame 1 is halfway from 0 to a keyframe in [1, 2]: at least 0.5 but possibly below
            // the minimum, hence the check for more than 0.
            const int cycle = std::max(c.period, 1) * std::max(c.length, 1);
            for (int f = 0; f < 10; ++f) {
                if (f % cycle == 0)
                    EXPECT_EQ(got[f], 0.0f) << f;
                else
                    EXPECT_TRUE(std::isfinite(got[f]) && got[f] > 0.0f) << f;
            }
        }
    }
}

TEST(RandomTimeCurve, PeriodJitterStaysInsideItsTableAndStartsFromTheStartValue) {
    for (int32_t period : {1, 2, 5}) {
        RandomTimeCurve curve(period, 6, true, -1.0f, 1.0f, 0.0f);
        const std::vector<float> v = take(curve, 400);
        EXPECT_EQ(v[0], 0.0f);
        // The offset is scaled by a segment length that can be shorter than
        // the distance travelled, so values may leave [min, max].
        for (float value : v) EXPECT_TRUE(std::isfinite(value)) << value;
    }
    // Keyframes and start value all equal: jitter cannot move the signal.
    RandomTimeCurve still(3, 4, true, 0.5f, 0.5f, 0.5f);
    for (float value : take(still, 40)) EXPECT_EQ(value, 0.5f);
}

// Curves of different instances advance on different host threads and draw
// from one generator.
TEST(RandomTimeCurve, CurvesOnManyThreadsDrawFromTheSharedGenerator) {
    std::vector<std::thread> threads;
    // Sized before the threads start: each thread writes its own element, so the sums need no lock
    // and no reallocation can move them.
    std::vector<float> sums(8, 0.0f);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &sums] {
            RandomTimeCurve curve(1, 3, t % 2 == 0, -1.0f, 1.0f, 0.0f);
            for (int i = 0; i < 2000; ++i) sums[t] += curve.next();
        });
    for (auto& thread : threads) thread.join();
    for (float sum : sums) EXPECT_TRUE(std::isfinite(sum));
}

}  // namespace
}  // namespace velotone
