/*
 * Edits the blur parameters through a host instance and checks the radii that result and the blur
 * record assembled for a render time. Each case makes a new instance from one plug-in, so its
 * edits start from the defaults: gang on and each radius 4. The reason sent with an edit matters,
 * because only a user edit spreads to the other radii.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "ofx/contexts/context_plugins.h"

namespace velotone::testing {
namespace {

using host::ChangeReason;
using Radii = std::array<double, 3>;

// The order red, green, blue fixes the order of the expected triples.
constexpr const char* radius_names[] = {"blurRRadius", "blurGRadius", "blurBRadius"};

Radii radii_of(host::Instance& instance) {
    Radii radii{};
    for (int i = 0; i < 3; ++i) radii[i] = std::get<double>(*instance.value(radius_names[i]));
    return radii;
}

struct Edit {
    std::string name;
    host::ParamValue value;
    // Cases name a reason only when the edit does not come from the user.
    ChangeReason reason = ChangeReason::UserEdit;
};

// With gang on a user edit of one radius sets the other two; turning gang
// on does not equalise them by itself.
TEST(BlurContext, GangKeepsTheRadiiEqualOnUserEdits) {
    const struct {
        const char* title;
        std::vector<Edit> edits;
        Radii after;
    } cases[] = {
        {"red edited", {{"blurRRadius", 10.0}}, {10, 10, 10}},
        {"green edited", {{"blurGRadius", 7.0}}, {7, 7, 7}},
        {"blue edited", {{"blurBRadius", 6.0}}, {6, 6, 6}},
        {"gang turned on over unequal radii",
         {{"blurGang", false}, {"blurRRadius", 10.0}, {"blurGang", true}},
         {10, 4, 4}},
        {"then blue edited",
         {{"blurGang", false}, {"blurRRadius", 10.0}, {"blurGang", true}, {"blurBRadius", 6.0}},
         {6, 6, 6}},
        {"set by the host", {{"blurRRadius", 10.0, ChangeReason::PluginEdit}}, {10, 4, 4}},
        {"gang off", {{"blurGang", false}, {"blurRRadius", 10.0}}, {10, 4, 4}},
    };
    ContextPlugin all;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.title);
        auto instance = all.instance();
        ASSERT_TRUE(instance);
        // Order counts: gang acts on edits made while it is on, so {10, 4, 4} stays unequal until
        // blue is edited.
        for (const Edit& edit : each.edits) ASSERT_FALSE(instance->set_value(edit.name, edit.value, edit.reason));
        EXPECT_EQ(radii_of(*instance), each.after);
    }
}

TEST(BlurContext, WritesTheRecordAndIgnoresDisableAll) {
    ContextPlugin all;
    auto instance = all.instance();
    ASSERT_TRUE(instance);
    // Gang goes off first, or the 120 for blue would overwrite the other radii.
    ASSERT_FALSE(instance->set_value("blurGang", false));
    ASSERT_FALSE(instance->set_key("blurRRadius", 0.0, 2.0));
    ASSERT_FALSE(instance->set_key("blurRRadius", 4.0, 6.0));
    ASSERT_FALSE(instance->set_value("blurBRadius", 120.0));
    ASSERT_FALSE(instance->set_value("blurEnabled", true));
    ASSERT_FALSE(instance->set_value("blurLegacy", true));
    // Pressed last, after the tool was enabled, so that any effect on the switch would show in the
    // record.
    ASSERT_FALSE(instance->press("allDisableButton"));
    // Time 2 lies halfway between the keys 2 at 0 and 6 at 4, which gives 4.
    const states::Blur blur = assembled_state(*instance, 2.0).blur;
    EXPECT_TRUE(blur.present);
    EXPECT_TRUE(blur.enabled) << "the tool keeps its switch when every tool is disabled";
    EXPECT_TRUE(blur.legacy);
    EXPECT_FALSE(blur.gang);
    EXPECT_EQ(blur.r_radius.value, 4.0f) << "at the render time";
    EXPECT_EQ(blur.g_radius.value, 4.0f);
    EXPECT_EQ(blur.b_radius.value, 120.0f);
}

}  // namespace
}  // namespace velotone::testing
