/*
 * Checks that the colour checker's chart index and switch reach the State, that an index outside
 * the charts falls back to 0, and that the button which disables all tools leaves this one on.
 */
#include <gtest/gtest.h>

#include "ofx/contexts/context_plugins.h"

namespace velotone::testing {
namespace {

// The chart is the choice's index; an index beyond the three charts takes
// the first.
TEST(ColorCheckerContext, WritesTheChosenChartAndTheSwitch) {
    const struct {
        int index;
        int32_t chart;
    } cases[] = {{2, 2}, {1, 1}, {0, 0}, {3, 0}, {-2, 0}};
    ContextPlugin all;
    auto instance = all.instance();
    ASSERT_TRUE(instance);
    for (const auto& each : cases) {
        ASSERT_FALSE(instance->set_value("cc_Selector", each.index));
        EXPECT_EQ(assembled_state(*instance).color_checker.chart, each.chart) << each.index;
    }
    EXPECT_FALSE(assembled_state(*instance).color_checker.enabled);
    ASSERT_FALSE(instance->set_value("cc_Enabled", true));
    // Pressed with the switch already on, so a tool that obeyed the button would read as disabled
    // below.
    ASSERT_FALSE(instance->press("allDisableButton"));
    const states::ColorChecker checker = assembled_state(*instance).color_checker;
    EXPECT_TRUE(checker.present);
    EXPECT_TRUE(checker.enabled) << "the tool keeps its switch when every tool is disabled";
}

}  // namespace
}  // namespace velotone::testing
