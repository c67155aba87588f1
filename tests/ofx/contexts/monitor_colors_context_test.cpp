/*
 * Checks that the two monitoring aids, false colours and clipping indication, exclude one another
 * when the user edits them, and stay as set when the change comes from elsewhere. Sequences of
 * edits are replayed on an instance, then the switch parameters and the flags in the assembled
 * State are compared with the same expected pair. A second test does this for the button that
 * disables the tools.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofx/contexts/context_plugins.h"

namespace velotone::testing {
namespace {

using host::ChangeReason;

// Holds either the parameter values or the State flags, so that one expected pair can be compared
// with both.
struct Switches {
    bool false_colors;
    bool clipping;
    bool operator==(const Switches&) const = default;
};

Switches switches_of(host::Instance& instance) {
    return {std::get<bool>(*instance.value("falseColorEnabled")),
            std::get<bool>(*instance.value("clippingColorsEnabled"))};
}

Switches flags_of(const State& state) {
    return {state.output.false_colors.enabled, state.output.clipping_colors.enabled};
}

struct Edit {
    std::string name;
    bool value;
    ChangeReason reason;
};

// A user edit of either switch turns the other off, whatever the new value;
// what the host sets by other means is left as it is.
TEST(MonitorColorsContext, AUserEditLeavesOneAidOn) {
    // The edits of a case run in order, and the last one decides. In the third case the plugin
    // sets both switches on, then the user turns false colours off: clipping goes off as well, so
    // the pair ends as false, false and not false, true.
    const struct {
        const char* title;
        std::vector<Edit> edits;
        Switches after;
    } cases[] = {
        {"false colours on over clipping",
         {{"clippingColorsEnabled", true, ChangeReason::UserEdit}, {"falseColorEnabled", true, ChangeReason::UserEdit}},
         {true, false}},
        {"clipping on over false colours",
         {{"falseColorEnabled", true, ChangeReason::UserEdit}, {"clippingColorsEnabled", true, ChangeReason::UserEdit}},
         {false, true}},
        {"false colours off while both are on",
         {{"falseColorEnabled", true, ChangeReason::PluginEdit},
          {"clippingColorsEnabled", true, ChangeReason::PluginEdit},
          {"falseColorEnabled", false, ChangeReason::UserEdit}},
         {false, false}},
        {"both set by the host",
         {{"falseColorEnabled", true, ChangeReason::PluginEdit},
          {"clippingColorsEnabled", true, ChangeReason::PluginEdit}},
         {true, true}},
        {"a change in time",
         {{"falseColorEnabled", true, ChangeReason::UserEdit}, {"clippingColorsEnabled", true, ChangeReason::Time}},
         {true, true}},
    };
    ContextPlugin shipped;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.title);
        // A new instance for each case, since the edits of the one before would leave its switches
        // set.
        auto instance = shipped.instance();
        ASSERT_TRUE(instance);
        for (const Edit& edit : each.edits) ASSERT_FALSE(instance->set_value(edit.name, edit.value, edit.reason));
        EXPECT_EQ(switches_of(*instance), each.after);
        EXPECT_EQ(flags_of(assembled_state(*instance)), each.after) << "the next render";
    }
}

TEST(MonitorColorsContext, DisableAllTurnsBothOff) {
    ContextPlugin shipped;
    auto instance = shipped.instance();
    ASSERT_TRUE(instance);
    ASSERT_FALSE(instance->set_value("falseColorEnabled", true, ChangeReason::PluginEdit));
    ASSERT_FALSE(instance->set_value("clippingColorsEnabled", true, ChangeReason::PluginEdit));
    // Makes sure both aids are on in the State first, or the falses below would prove nothing. The
    // extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    ASSERT_EQ(flags_of(assembled_state(*instance)), (Switches{true, true}));
    ASSERT_FALSE(instance->press("allDisableButton"));
    EXPECT_EQ(switches_of(*instance), (Switches{false, false}));
    // Looks at the State as the press left it; the one assembled for a render is checked
    // separately below.
    EXPECT_EQ(flags_of(changed_state(*instance)), (Switches{false, false}));
    const State state = assembled_state(*instance);
    EXPECT_EQ(flags_of(state), (Switches{false, false}));
    EXPECT_TRUE(state.output.false_colors.scale_enabled) << "the rest of the output record is left alone";
    EXPECT_EQ(state.output.clipping_colors.options, (std::array{5.0f / 255.0f, 250.0f / 255.0f}));
}

}  // namespace
}  // namespace velotone::testing
