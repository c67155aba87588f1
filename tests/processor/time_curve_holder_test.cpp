/*
 * Runs a TimeCurveHolder over successive frames and checks what update() writes into the State of
 * each one. The holder carries its place in the curves from one update() to the next, while the
 * State holds the user's settings and is changed in place. A run of frames therefore keeps one
 * holder and hands it a newly built State each time, and each table case takes a new holder so
 * that it starts at the first frame. Where a curve moves freely the checks are bounds worked out
 * from the impact settings; where it has no say they are exact values.
 */
#include "processor/time_curve_holder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velotone {
namespace {

// A State with the three animated tools and the print and colour head set
// to recognisable user values.
State animated_state() {
    State state;
    state.film_breath.present = state.film_breath.enabled = true;
    state.gate_weave.present = state.gate_weave.enabled = true;
    state.film_damage.enabled = true;
    // The values differ from each other and are exact as floats, so a value that must stay
    // untouched can be compared with EXPECT_EQ.
    state.print_options.exposure = 0.5f;
    state.print_options.tonal_contrast.value = 10.0f;
    state.print_options.color_head.enabled = true;
    state.print_options.color_head.yellow.value = 1.0f;
    state.print_options.color_head.magenta.value = 2.0f;
    state.print_options.color_head.cyan.value = 3.0f;
    return state;
}

// One factor per damage type, in the order of the list, so a result can be compared with a whole
// vector at once.
std::vector<float> damage_factors(const State& state) {
    std::vector<float> factors;
    for (const auto& type : state.film_damage.get_damage_types()) factors.push_back(type.amount_factor);
    return factors;
}

TEST(TimeCurveHolder, FirstFrameAddsNothingAndGivesDamageFactorsOfTheOpacity) {
    TimeCurveHolder holder;
    State state = animated_state();
    state.output.opacity.value = 40.0f;  // maps to 0.4
    state.film_damage.period = 4;
    // With auto zoom on, the scale is below 1 from the first frame, even before anything has
    // moved; off, it must be exactly 1.
    state.gate_weave.auto_zoom = false;
    holder.update(state);
    EXPECT_EQ(state.print_options.exposure, 0.5f);
    EXPECT_EQ(state.print_options.tonal_contrast.value, 10.0f);
    EXPECT_EQ(state.print_options.color_head.cyan.value, 3.0f);
    EXPECT_EQ(state.gate_weave.translate_x, 0.0f);
    EXPECT_EQ(state.gate_weave.angle, 0.0f);
    EXPECT_EQ(state.gate_weave.scale, 1.0f);
    // Three is the number of damage types in a default State. At frame 0 each factor is the mapped
    // opacity itself.
    EXPECT_EQ(damage_factors(state), std::vector<float>(3, 0.4f));
}

TEST(TimeCurveHolder, BreathWandersAroundTheUserValuesWithinItsAmplitudes) {
    TimeCurveHolder holder;
    const State user = animated_state();
    // The bounds are read from the settings rather than written as numbers, so the test still
    // holds if the default impacts change.
    const float e = map_param_range(user.film_breath.exposure.impact);
    const float k = map_param_range(user.film_breath.color.impact);
    // Bounds alone would also pass for a holder that never adds anything; this flag demands that
    // at least one frame differs from the user value.
    bool moved = false;
    for (int frame = 0; frame < 30; ++frame) {
        // update() writes the shifted values into the State it is given. Feeding the same State
        // back would add offset upon offset and leave the amplitude, so each frame starts from the
        // user's copy.
        State state = user;
        holder.update(state);
        // The small margin covers float rounding when the offset is added to 0.5 and the 0.5 is
        // taken off again.
        EXPECT_LE(std::fabs(state.print_options.exposure - 0.5f), e + 1e-6f);
        EXPECT_LE(std::fabs(state.print_options.color_head.yellow.value - 1.0f), k + 1e-6f);
        moved = moved || state.print_options.exposure != 0.5f;
    }
    EXPECT_TRUE(moved);
}

// Which breath targets are written how, by the three switches.
TEST(TimeCurveHolder, BreathTargetsFollowTheirToolSwitches) {
    struct Case {
        const char* what;
        bool breath, print, head;
        // A case that sets none of these four is checked by the bound on the offsets at the end of
        // the loop.
        bool print_kept, head_kept, print_reset, head_reset;
    };
    const Case cases[] = {
        {"breath off, print and head on: user values stay", false, true, true, true, true, false, false},
        {"all off: defaults, colour head record included", false, false, false, false, false, true, true},
        {"only breath on: offsets alone", true, false, false, false, false, false, false},
    };
    const State defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimeCurveHolder holder;
        // The first frame has a zero offset and would hide a stray write, so the later frames are
        // checked as well.
        for (int frame = 0; frame < 5; ++frame) {
            State state = animated_state();
            state.film_breath.enabled = c.breath;
            state.print_options.enabled = c.print;
            state.print_options.color_head.enabled = c.head;
            // Cleared so that a true value after update() can only come from the default record
            // that replaced this one.
            state.print_options.color_head.present = false;
            holder.update(state);
            const auto& print = state.print_options;
            if (c.print_kept) {
                EXPECT_EQ(print.exposure, 0.5f);
                EXPECT_EQ(print.tonal_contrast.value, 10.0f);
            }
            if (c.head_kept) {
                EXPECT_EQ(print.color_head.magenta.value, 2.0f);
            }
            if (c.print_reset) {
                EXPECT_EQ(print.exposure, defaults.print_options.exposure);
                EXPECT_EQ(print.tonal_contrast.value, defaults.print_options.tonal_contrast.value);
            }
            if (c.head_reset) {
                // The default record is present: the colour head stage then
                // exists (disabled) in every chain.
                EXPECT_TRUE(print.color_head.present);
                EXPECT_FALSE(print.color_head.enabled);
                EXPECT_EQ(print.color_head.yellow.value, defaults.print_options.color_head.yellow.value);
            }
            // With the print tool off, the offsets go onto zero and not onto the user's values:
            // cyan was 3, yet its result must lie within the colour impact around 0.
            if (c.breath && !c.print) {
                EXPECT_LE(std::fabs(print.exposure), map_param_range(state.film_breath.exposure.impact));
                EXPECT_LE(std::fabs(print.color_head.cyan.value), map_param_range(state.film_breath.color.impact));
            }
        }
    }
}

TEST(TimeCurveHolder, GateWeaveMovesOnlyWhileEnabledAndZoomsByItsLargestExcursion) {
    struct Case {
        const char* what;
        bool enabled, auto_zoom;
        float opacity;
    };
    for (const Case c : {Case{"disabled", false, true, 100}, Case{"no auto zoom", true, false, 100},
                         Case{"auto zoom", true, true, 100}, Case{"no opacity", true, true, 0}}) {
        SCOPED_TRACE(c.what);
        TimeCurveHolder holder;
        bool moved = false;
        for (int frame = 0; frame < 12; ++frame) {
            State state = animated_state();
            state.gate_weave.enabled = c.enabled;
            state.gate_weave.auto_zoom = c.auto_zoom;
            state.output.opacity.value = c.opacity;
            holder.update(state);
            const auto& w = state.gate_weave;
            moved = moved || w.translate_x != 0.0f || w.translate_y != 0.0f || w.angle != 0.0f;
            // Opacity scales the movement linearly, so 40 would leave 0.4 of the impact. A
            // disabled tool gets 0, which pins the translation below to zero within rounding.
            const float impact = c.enabled ? map_param_range(w.impact) * c.opacity / 100.0f : 0.0f;
            EXPECT_LE(std::fabs(w.translate_x), map_param_range(w.translate_curve_x.impact) * impact + 1e-7f);
            if (c.enabled && c.auto_zoom) {
                // The zoom comes from the largest possible excursion, not from where the frame is
                // now, so the scale is the same in all twelve frames and the picture does not
                // pulse.
                const float s = std::sqrt(map_param_range(w.translate_curve_x.impact));
                const float r = std::tan(map_param_range(w.rotate.impact));
                // The larger of the two terms decides. If it were 0.25 at full impact, the scale
                // would be 1 / 1.25 = 0.8; at zero opacity the product is 0 and the scale is 1
                // even with auto zoom on.
                EXPECT_FLOAT_EQ(w.scale, 1.0f / (std::max(r, s) * impact + 1.0f));
            } else {
                EXPECT_EQ(w.scale, 1.0f);
            }
        }
        // Being enabled is not enough: at zero opacity no frame may move.
        EXPECT_EQ(moved, c.enabled && c.opacity > 0);
    }
}

TEST(TimeCurveHolder, DamageFactorsFollowJitterPeriodFreezeAndOpacity) {
    struct Case {
        const char* what;
        int32_t period;
        bool amount_jitter, freeze;
        float opacity;
        float expected;  // every frame's factor; negative: anything in [0.01, 1]
    };
    // Full opacity gives a factor of 1 where nothing animates it. Zero opacity gives 0.01 and not
    // 0, the lower end of the range that the animated case also has to keep.
    const Case cases[] = {
        {"period one", 1, true, false, 100, 1.0f}, {"no amount jitter", 4, false, false, 100, 1.0f},
        {"no opacity", 4, true, false, 0, 0.01f},  {"frozen", 4, true, true, 100, 0.7f},
        {"animated", 4, true, false, 100, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimeCurveHolder holder;
        for (int frame = 0; frame < 10; ++frame) {
            State state = animated_state();
            state.film_damage.period = c.period;
            state.film_damage.amount_jitter = c.amount_jitter;
            state.film_damage.freeze = c.freeze;
            state.output.opacity.value = c.opacity;
            // The loop variable is a copy, so the change must be written back with
            // set_damage_type(). The 0.7 matches no computed result in the table: it survives only
            // where the holder leaves the factors alone, as in the frozen case.
            for (auto type : state.film_damage.get_damage_types()) {
                type.amount_factor = 0.7f;
                state.film_damage.set_damage_type(type);
            }
            holder.update(state);
            for (float f : damage_factors(state)) {
                if (c.expected >= 0)
                    EXPECT_EQ(f, c.expected);
                else
                    EXPECT_TRUE(f >= 0.01f && f <= 1.0f) << f;
            }
        }
    }
}

// The number of damage curves is fixed by the first frame: a list that was
// empty then gets one curve, which every later type shares in turn.
TEST(TimeCurveHolder, DamageTypesShareTheCurvesOfTheFirstFrame) {
    State empty = animated_state();
    empty.film_damage.damage_types.clear();
    empty.film_damage.period = 2;
    empty.film_damage.period_jitter = false;
    empty.output.opacity.value = 50.0f;

    // This first update sees no damage types at all, which settles this holder on a single curve
    // for the rest of the test.
    TimeCurveHolder shared;
    State first = empty;
    shared.update(first);
    State later = animated_state();
    later.film_damage.period = 2;
    later.film_damage.period_jitter = false;
    later.output.opacity.value = 50.0f;
    // The counterpart: its first frame already has three types, so each has a curve of its own,
    // all stand at frame 0, and all give the opacity of 0.5.
    TimeCurveHolder own;
    State reference = later;
    own.update(reference);
    EXPECT_EQ(damage_factors(reference), std::vector<float>(3, 0.5f));

    // One shared curve, fresh after the restart that the changed settings
    // cause: frames 0, 1 and 2 of that curve go to the three types.
    later.film_damage.period = 3;
    shared.update(later);
    const std::vector<float> f = damage_factors(later);
    // Stops the test here if the size is wrong, as the lines below index the vector.
    ASSERT_EQ(f.size(), 3u);
    // Only the first type gets frame 0 of the shared curve. The other two get later frames, which
    // have left the starting value.
    EXPECT_EQ(f[0], 0.5f);
    EXPECT_NE(f[1], 0.5f);
    EXPECT_NE(f[2], 0.5f);
}

}  // namespace
}  // namespace velotone
