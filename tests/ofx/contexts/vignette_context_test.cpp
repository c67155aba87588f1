/*
 * Sets vignette parameters on a plug-in instance and compares the vignette options that come out
 * in the state. One test calls the context's update_state directly on a hand-filled State, so the
 * overscan fields it reads are under the test's control. The other goes through assembled_state
 * and changed_state, before and after the button that disables the tools.
 */
#include <gtest/gtest.h>

#include <array>

#include "ofx/contexts/context_plugins.h"
#include "ofx/contexts/vignette_context.h"

namespace velotone::testing {
namespace {

// The centre turns with the picture when an enabled overscan runs the film
// horizontally.
TEST(VignetteContext, StoresTheCentreTurnedWithTheFilm) {
    // Only the row with overscan present, enabled and orientation 1 turns the centre: (x, y)
    // becomes (y, -x), so (0.5, 0.25) gives (0.25, -0.5). Each other row misses one of the three
    // conditions and keeps the centre as set.
    const struct {
        const char* title;
        bool overscan_present;
        bool overscan_enabled;
        int32_t orientation;
        std::array<float, 2> centre;
    } cases[] = {
        {"no overscan", false, true, 1, {0.5f, 0.25f}},
        {"vertical film", true, true, 0, {0.5f, 0.25f}},
        {"horizontal film", true, true, 1, {0.25f, -0.5f}},
        {"overscan disabled", true, false, 1, {0.5f, 0.25f}},
    };
    ContextPlugin all;
    auto instance = all.instance();
    ASSERT_TRUE(instance);
    ASSERT_FALSE(instance->set_value("vignettePosition", host::Double2{0.5, 0.25}));
    auto& vignette = context_of<ofx::VignetteContext>(*instance);
    for (const auto& each : cases) {
        // A fresh State per case keeps one row's overscan and turned centre out of the next; the
        // parameter itself is set once, before the loop.
        State state;
        state.overscan.present = each.overscan_present;
        state.overscan.enabled = each.overscan_enabled;
        state.overscan.film_orientation = each.orientation;
        EXPECT_EQ(vignette.update_state(state, render_at(0.0)).vignette_options.position.coord, each.centre)
            << each.title;
    }
}

TEST(VignetteContext, WritesTheRecordAndDisableKeepsTheSettings) {
    ContextPlugin all;
    auto instance = all.instance();
    ASSERT_TRUE(instance);
    ASSERT_FALSE(instance->set_value("vignetteEnabled", true));
    ASSERT_FALSE(instance->set_value("vignetteMaskMode", true));
    // Time 5 lies midway between the keys, so -2 and 2 meet at exactly 0.
    ASSERT_FALSE(instance->set_key("vignetteExposure", 0.0, -2.0));
    ASSERT_FALSE(instance->set_key("vignetteExposure", 10.0, 2.0));
    ASSERT_FALSE(instance->set_value("vignetteGradientSize", 20.0));
    ASSERT_FALSE(instance->set_value("vignetteGradientFeather", 30.0));
    ASSERT_FALSE(instance->set_value("vignetteRatio", -40.0));
    ASSERT_FALSE(instance->set_value("vignettePositionInteraction", true));
    // x lies outside the range and is stored as 1, while y is within it and must pass unchanged.
    ASSERT_FALSE(instance->set_value("vignettePosition", host::Double2{3.0, -0.75}));

    const states::Vignette before = assembled_state(*instance, 5.0).vignette_options;
    EXPECT_TRUE(before.enabled);
    EXPECT_TRUE(before.mask_view.mode);
    EXPECT_TRUE(before.position.in_progress);
    EXPECT_EQ(before.exposure.value, 0.0f) << "at the render time";
    EXPECT_EQ(before.gradient.size.value, 20.0f);
    EXPECT_EQ(before.gradient.feather.value, 30.0f);
    EXPECT_EQ(before.ratio.value, -40.0f);
    EXPECT_EQ(before.position.coord, (std::array{1.0f, -0.75f})) << "the centre stays within -1..1";
    // Opacity and mask level are not set above, so these two are the values an untouched instance
    // gives.
    EXPECT_EQ(before.opacity.value, 100.0f);
    EXPECT_EQ(before.mask_view.level, 1.0f);

    ASSERT_FALSE(instance->press("allDisableButton"));
    EXPECT_FALSE(std::get<bool>(*instance->value("vignetteEnabled")));
    // The switch must be off in the parameter and in both states built from it.
    EXPECT_FALSE(changed_state(*instance).vignette_options.enabled);
    states::Vignette after = assembled_state(*instance, 5.0).vignette_options;
    EXPECT_FALSE(after.enabled);
    after.enabled = true;
    EXPECT_TRUE(after.mask_view.mode);
    EXPECT_EQ(after.position.coord, before.position.coord);
    EXPECT_EQ(after.gradient.size.value, before.gradient.size.value);
    EXPECT_EQ(after.exposure.value, before.exposure.value);
}

}  // namespace
}  // namespace velotone::testing
