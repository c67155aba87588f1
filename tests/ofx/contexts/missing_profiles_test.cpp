// The profile-based tools of a bundle without profile lists (this program
// lies in no bundle, so the contexts find none): the selectors offer
// nothing, the records keep their values, and a selector that reads
// "custom" (as a saved project may) still drives the tool.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/param_info.h"
#include "ofx/contexts/context_plugins.h"

namespace velotone::testing {
namespace {

const struct {
    const char* selector;
    const char* custom;  // a custom parameter, a double
    std::function<float(const State&)> field;
} tools[] = {
    {"grainProfileSelector", "grainShadows", [](const State& s) { return s.grain_options.shadows.value; }},
    {"halationProfileSelector", "halationHue", [](const State& s) { return s.halation_options.hue.value; }},
    {"bloomProfileSelector", "bloomFalloff", [](const State& s) { return s.bloom_options.falloff.value; }},
    {"filmBreathProfileSelector", "filmBreathColor", [](const State& s) { return s.film_breath.color.impact.value; }},
    {"gateWeaveProfileSelector", "gateWeaveRotate", [](const State& s) { return s.gate_weave.rotate.impact.value; }},
    {"filmDamageGlobalPresetSelector", "filmDamageGroupDust_scale",
     [](const State& s) { return s.film_damage.damage_types.front().scale.value; }},
};

TEST(MissingProfileLists, LeaveTheSelectorsEmptyAndTheRecordsAsTheyWere) {
    ContextPlugin plugin;
    auto instance = plugin.instance();
    ASSERT_TRUE(instance);
    const State defaults;
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.selector);
        EXPECT_TRUE(instance->param(tool.selector)->options.empty());
        EXPECT_EQ(std::get<std::string>(*instance->value(tool.selector)), "");
        EXPECT_TRUE(instance->param(tool.custom)->secret);
        ASSERT_FALSE(instance->set_value(tool.custom, 7.0));
        EXPECT_EQ(tool.field(assembled_state(*instance)), tool.field(defaults));
    }
}

TEST(MissingProfileLists, ASelectorReadingCustomStillDrivesTheTool) {
    ContextPlugin plugin;
    auto instance = plugin.instance();
    ASSERT_TRUE(instance);
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.selector);
        ASSERT_FALSE(instance->set_value(tool.selector, std::string("custom")));
        EXPECT_FALSE(instance->param(tool.custom)->secret);
        ASSERT_FALSE(instance->set_value(tool.custom, 7.0));
        EXPECT_EQ(tool.field(assembled_state(*instance)), 7.0f);
    }
}

}  // namespace
}  // namespace velotone::testing
