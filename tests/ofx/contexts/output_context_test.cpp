/*
 * Keys the output impact over time and checks that the State carries the value at the asked render
 * time, before and after the button that disables the tools, which must leave the impact as it is.
 */
#include <gtest/gtest.h>

#include "ofx/contexts/context_plugins.h"
#include "ofx/contexts/output_context.h"

namespace velotone::testing {
namespace {

TEST(OutputContext, TheImpactIsReadAtTheRenderTime) {
    ContextPlugin all;
    auto instance = all.instance();
    ASSERT_TRUE(instance);
    ASSERT_FALSE(instance->set_key("outputImpact", 0.0, 0.0));
    ASSERT_FALSE(instance->set_key("outputImpact", 10.0, 100.0));
    // Time 2.5 is a quarter of the way from 0 to 100, hence 25.
    for (const auto& [time, impact] : {std::pair{0.0, 0.0f}, std::pair{10.0, 100.0f}, std::pair{2.5, 25.0f}}) {
        EXPECT_EQ(assembled_state(*instance, time).output.opacity.value, impact) << time;
    }
    ASSERT_FALSE(instance->press("allDisableButton"));
    EXPECT_EQ(std::get<double>(*instance->value("outputImpact", 10.0)), 100.0) << "the tool has nothing to disable";
    EXPECT_EQ(assembled_state(*instance, 10.0).output.opacity.value, 100.0f);
}

}  // namespace
}  // namespace velotone::testing
