/*
 * Sets the amount, details and switch of the defringe and expects them in the assembled State,
 * then presses the button that disables the tools. The press has to clear the switch parameter and
 * the State straight away, and the next assembled State must agree.
 */
#include <gtest/gtest.h>

#include "ofx/contexts/context_plugins.h"

namespace velotone::testing {
namespace {

// The all-tools identity has the defringe; disabling every tool switches
// only the defringe of the input tool off.
TEST(InputContext, DefringeFollowsItsParameters) {
    ContextPlugin all;
    auto instance = all.instance();
    ASSERT_TRUE(instance);
    ASSERT_FALSE(instance->set_value("cameraCAReductionAmount", 70.0));
    ASSERT_FALSE(instance->set_value("cameraCAReductionDetails", 20.0));
    ASSERT_FALSE(instance->set_value("inputEnabled", true));
    const states::CAReduction with = assembled_state(*instance).input.ca_reduction;
    EXPECT_TRUE(with.present);
    EXPECT_EQ(with.amount.value, 70.0f);
    EXPECT_EQ(with.details.value, 20.0f);
    EXPECT_TRUE(with.enabled);
    EXPECT_EQ(with.basic_size, 720.0f);

    ASSERT_FALSE(instance->press("allDisableButton"));
    EXPECT_FALSE(std::get<bool>(*instance->value("inputEnabled")));
    EXPECT_FALSE(changed_state(*instance).input.ca_reduction.enabled);
    const states::Input after = assembled_state(*instance).input;
    EXPECT_FALSE(after.ca_reduction.enabled);
    // The press clears the switch and leaves the amount, so the 70 is still there for when the
    // defringe is switched on again.
    EXPECT_EQ(after.ca_reduction.amount.value, 70.0f);
    EXPECT_TRUE(after.enabled) << "only the defringe goes off";
}

}  // namespace
}  // namespace velotone::testing
