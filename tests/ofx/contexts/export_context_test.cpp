/*
 * Each test makes its own instance, sets one export parameter through the host interface and reads
 * the outcome from a State assembled afterwards, so no parameter value carries over between tests.
 */
#include <gtest/gtest.h>

#include "ofx/contexts/context_plugins.h"

namespace velotone::testing {
namespace {

// The size choice's index picks the resolution; an index that names no
// option (from a project, a script or a host) takes the first size.
TEST(ExportContext, TheSizeChoicePicksTheResolution) {
    const struct {
        int index;
        int32_t resolution;
    } cases[] = {{1, 1}, {0, 0}, {2, 0}, {-1, 0}, {1000, 0}};
    ContextPlugin all;
    auto instance = all.instance();
    ASSERT_TRUE(instance);
    // One instance serves all the cases. The first moves the resolution to 1, so the 0 expected
    // next has to be written and cannot be a leftover.
    for (const auto& each : cases) {
        ASSERT_FALSE(instance->set_value("sizeSelector", each.index));
        EXPECT_EQ(assembled_state(*instance).export_options.options.resolution, each.resolution) << each.index;
    }
}

TEST(ExportContext, TheInputTransformSwitchLeavesTheOtherFlags) {
    ContextPlugin all;
    auto instance = all.instance();
    ASSERT_TRUE(instance);
    const states::Export::Enabled defaults = assembled_state(*instance).export_options.enabled;
    EXPECT_TRUE(defaults.camera_profile);
    ASSERT_FALSE(instance->set_value("exportDisableInputTransform", true));
    states::Export::Enabled enabled = assembled_state(*instance).export_options.enabled;
    EXPECT_FALSE(enabled.camera_profile);
    enabled.camera_profile = true;
    // The arrays compare element by element; camera_profile is left out as the one flag meant to
    // change. A new flag is covered only once it is added here.
    const auto flags = [](const states::Export::Enabled& e) {
        return std::array{e.grain,       e.bloom,      e.halation, e.vignette,         e.film_damage, e.auto_expand,
                          e.film_breath, e.gate_weave, e.overscan, e.film_compression, e.developer};
    };
    EXPECT_EQ(flags(enabled), flags(defaults));
}

}  // namespace
}  // namespace velotone::testing
