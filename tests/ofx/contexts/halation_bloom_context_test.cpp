// What the halation and bloom contexts do beside their profile selection:
// the halation's exposure limits kept in order, and each tool's mask view
// switch greyed out while the tool is off.
#include <gtest/gtest.h>

#include <string>

#include "host/param_info.h"
#include "ofx/contexts/context_plugins.h"

namespace velotone::testing {
namespace {

using host::ChangeReason;

constexpr const char* low = "halationExposureThresholdLow";
constexpr const char* high = "halationExposureThresholdHigh";

// An edit that would cross the limits keeps the value just moved and drags the other limit along
// to it. From 10 and 50, low moved to 70 takes high up to 70, and high moved to 5 takes low down
// to 5. Low moved to 50 only touches high, and high moved to 30 stays above low, so there the
// other limit keeps its value. The cases hold for edits by the user, by the plugin and by a change
// of time.
TEST(HalationContext, KeepsTheExposureLimitsInOrderWhoeverMovesThem) {
    const struct {
        double low, high;  // before
        const char* moved;
        double to;
        ChangeReason reason;
        double low_after, high_after;
    } cases[] = {
        {10, 50, low, 70, ChangeReason::UserEdit, 70, 70},   {10, 50, high, 5, ChangeReason::UserEdit, 5, 5},
        {10, 50, low, 50, ChangeReason::UserEdit, 50, 50},   {10, 50, high, 30, ChangeReason::UserEdit, 10, 30},
        {10, 50, low, 60, ChangeReason::PluginEdit, 60, 60}, {10, 50, high, 0, ChangeReason::Time, 0, 0},
    };
    ContextPlugin plugin;
    auto instance = plugin.instance();
    ASSERT_TRUE(instance);
    // The State read after the loop has to come from the tool's own parameters, which drive the
    // tool while the selector reads "custom".
    ASSERT_FALSE(instance->set_value("halationProfileSelector", std::string("custom")));
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.moved) + " to " + std::to_string(each.to));
        // The cases share one instance, so both limits are set back first. These edits pass
        // through the same ordering rule: after the case that ends at 5 and 5, low 10 pushes high
        // to 10, then high goes up to 50.
        ASSERT_FALSE(instance->set_value(low, each.low, ChangeReason::PluginEdit));
        ASSERT_FALSE(instance->set_value(high, each.high, ChangeReason::PluginEdit));
        ASSERT_FALSE(instance->set_value(each.moved, each.to, each.reason));
        EXPECT_EQ(std::get<double>(*instance->value(low)), each.low_after);
        EXPECT_EQ(std::get<double>(*instance->value(high)), each.high_after);
    }
    // Still holds what the last case left: high went to 0 and took low with it. A case added
    // behind it changes the two values expected here.
    const states::Halation rendered = assembled_state(*instance).halation_options;
    EXPECT_EQ(rendered.exposure.low.value, 0.0f);
    EXPECT_EQ(rendered.exposure.high.value, 0.0f);
}

TEST(HalationContext, HidesTheBlueCompensationOfAnIdentityWithoutIt) {
    ContextPlugin plugin;
    auto instance = plugin.instance();
    ASSERT_TRUE(instance);
    EXPECT_TRUE(instance->param("halationDefringe")->secret);
    ASSERT_FALSE(instance->set_value("halationProfileSelector", std::string("custom")));
    EXPECT_TRUE(instance->param("halationDefringe")->secret) << "not a custom parameter here";
    // Being hidden does not stop the parameter from taking a value. The 60 is accepted, yet the
    // State must still carry 0.
    ASSERT_FALSE(instance->set_value("halationDefringe", 60.0));
    EXPECT_EQ(assembled_state(*instance).halation_options.blue_compensation.value, 0.0f);
}

TEST(MaskViewSwitches, AreGreyedOutWhileTheirToolIsOff) {
    ContextPlugin plugin;
    auto instance = plugin.instance();
    ASSERT_TRUE(instance);
    const struct {
        const char* enabled;
        const char* mask_mode;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        bool (*tool_enabled)(const State&);
    } tools[] = {
        {"halationEnabled", "halationMaskMode", [](const State& s) { return s.halation_options.enabled; }},
        {"bloomCorrectionEnabled", "bloomMaskMode", [](const State& s) { return s.bloom_options.enabled; }},
    };
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.enabled);
        EXPECT_FALSE(instance->param(tool.mask_mode)->enabled) << "the tool starts off";
        ASSERT_FALSE(instance->set_value(tool.enabled, true));
        EXPECT_TRUE(instance->param(tool.mask_mode)->enabled);
        EXPECT_TRUE(tool.tool_enabled(changed_state(*instance))) << "at once, before a render";
        // Switched off with another reason than the default one used above, so the greying must
        // not hang on who made the edit.
        ASSERT_FALSE(instance->set_value(tool.enabled, false, ChangeReason::PluginEdit));
        EXPECT_FALSE(instance->param(tool.mask_mode)->enabled);
        EXPECT_FALSE(tool.tool_enabled(changed_state(*instance)));
    }
}

TEST(MaskViewSwitches, ReachTheStateAtTheRenderTime) {
    ContextPlugin plugin;
    auto instance = plugin.instance();
    ASSERT_TRUE(instance);
    // Neither tool has been switched on here, so both mask switches are greyed out. Their values
    // must reach the State all the same.
    ASSERT_FALSE(instance->set_value("halationMaskMode", true));
    ASSERT_FALSE(instance->set_value("bloomMaskMode", true));
    const State state = assembled_state(*instance);
    EXPECT_TRUE(state.halation_options.mask_view.mode);
    EXPECT_TRUE(state.bloom_options.mask_view.mode);
}

}  // namespace
}  // namespace velotone::testing
