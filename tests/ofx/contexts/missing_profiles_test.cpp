// The profile-based tools of a bundle without profile lists (this program
// lies in no bundle, so the contexts find none, as when the bundle's preset
// folders are missing): each selector offers "Custom" alone and reads it, so
// the tool's own parameters show and drive it; a selector that reads a
// preset (as a saved project may) keeps it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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

TEST(MissingProfileLists, EachSelectorOffersCustomAloneAndTheToolIsDrivable) {
    ContextPlugin plugin;
    auto instance = plugin.instance();
    ASSERT_TRUE(instance);
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.selector);
        const auto selector = instance->param(tool.selector);
        EXPECT_EQ(selector->options, std::vector<std::string>{"Custom"});
        EXPECT_EQ(selector->option_values, std::vector<std::string>{"custom"});
        EXPECT_EQ(std::get<std::string>(*selector->default_value), "custom");
        EXPECT_EQ(std::get<std::string>(*instance->value(tool.selector)), "custom");
        EXPECT_FALSE(instance->param(tool.custom)->secret);
        ASSERT_FALSE(instance->set_value(tool.custom, 7.0));
        EXPECT_EQ(tool.field(assembled_state(*instance)), 7.0f);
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
