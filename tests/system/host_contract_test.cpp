// What a host learns from the plug-in besides its pictures: whether the
// output changes from frame to frame (so that a host caching a still or a
// held frame knows not to), and how the plug-in's own changes to its
// parameters go into the host's undo history.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ofx/api/ofx_image_effect.h"
#include "system/system_plugin.h"

namespace velotone::testing {
namespace {

bool frame_varying(host::Instance& instance) {
    const auto preferences = instance.clip_preferences();
    EXPECT_TRUE(preferences) << preferences.error().message();
    return preferences && preferences->frame_varying;
}

// The tools whose picture changes from one frame to the next by itself: the
// grain and the damage draw anew, film breath and gate weave follow their
// random time curves, and a gate that is not static shows another scan.
TEST(HostContract, TheOutputIsFrameVaryingExactlyWhileAToolThatChangesWithTimeIsOn) {
    const std::set<std::string> changing = {"grain", "film breath", "gate weave", "film damage"};
    SystemPlugin plugin;
    auto instance = plugin.all_off_instance();
    ASSERT_TRUE(instance);
    EXPECT_FALSE(frame_varying(*instance));
    for (const ToolCase& each : tool_cases()) {
        SCOPED_TRACE(each.tool);
        apply(*instance, each.on);
        EXPECT_EQ(frame_varying(*instance), changing.count(each.tool) == 1);
        apply(*instance, each.off);
        EXPECT_FALSE(frame_varying(*instance));
    }
    apply(*instance, {{"overscanEnabled", true}, {"overscanGateChangingOn", false}});
    EXPECT_TRUE(frame_varying(*instance)) << "a moving gate";
    apply(*instance, {{"overscanGateChangingOn", true}});
    EXPECT_FALSE(frame_varying(*instance)) << "a static gate";
    all_on(*instance, {}, false);
    EXPECT_FALSE(frame_varying(*instance)) << "every tool that stays the same";

    // The host asks again whenever one of these switches changes.
    const std::vector<std::string> asks_again =
        instance->effect().properties().get_strings(kOfxImageEffectPropClipPreferencesSlaveParam);
    EXPECT_EQ(std::set<std::string>(asks_again.begin(), asks_again.end()),
              (std::set<std::string>{"grainEnabled", "filmBreathEnabled", "gateWeaveEnabled", "filmDamageEnabled",
                                     "overscanEnabled", "overscanGateChangingOn"}));

    FramePlugin shipped(kShippedBundle);
    auto monitor = shipped.instance();
    ASSERT_TRUE(monitor);
    ASSERT_FALSE(monitor->set_value("falseColorEnabled", true));
    EXPECT_FALSE(frame_varying(*monitor)) << "the shipped identity has no tool that changes with time";
}

// Every parameter value of the instance, by name.
std::map<std::string, host::ParamValue> values_of(const host::Instance& instance) {
    std::map<std::string, host::ParamValue> values;
    for (const host::ParamInfo& param : instance.params()) {
        if (auto value = instance.value(param.name)) values.emplace(param.name, *value);
    }
    return values;
}

// "Disable All Tools" sets the eighteen switches of the tools off in one
// step of the host's undo history, labelled with the button, which holds
// every value the press changed; the profile buttons, which may set the stock
// lists, make one step at most.
TEST(HostContract, AButtonThatSetsSeveralParametersIsOneUndoStep) {
    SystemPlugin plugin;
    auto instance = plugin.instance();
    ASSERT_TRUE(instance);
    all_on(*instance);
    const std::map<std::string, host::ParamValue> on = values_of(*instance);
    std::size_t before = instance->undo_steps().size();
    ASSERT_FALSE(instance->press("allDisableButton"));
    const std::vector<host::UndoStep> steps = instance->undo_steps();
    ASSERT_EQ(steps.size(), before + 1);
    EXPECT_EQ(steps.back().label, "Disable All Tools");
    const std::set<std::string> set(steps.back().params.begin(), steps.back().params.end());
    EXPECT_EQ(set.size(), 18u);
    for (const auto& [name, value] : values_of(*instance)) {
        if (on.at(name) != value) {
            EXPECT_EQ(set.count(name), 1u) << name << " changed outside the step";
        }
    }

    for (const char* button : {"filmDownloadButton", "printDownloadButton", "updateButton"}) {
        if (!instance->param(button)) continue;
        before = instance->undo_steps().size();
        instance->press(button);  // reports that the profile fetcher is missing
        EXPECT_LE(instance->undo_steps().size(), before + 1) << button;
    }
}

}  // namespace
}  // namespace velotone::testing
