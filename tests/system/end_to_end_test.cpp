// The whole plug-in as a host drives it: the all-tools bundle loaded through
// the host stand-in, film and print stocks in its user container, the
// built-in chart and an outdoor portrait rendered with each tool alone and
// with all eighteen together.
#include <gtest/gtest.h>

#include <string>

#include "chart.h"
#include "ofx/image_difference.h"
#include "system/scene.h"
#include "system/system_plugin.h"

namespace velotone::testing {
namespace {

struct Picture {
    std::string name;
    host::Image image;
};

const std::vector<Picture>& pictures() {
    static const std::vector<Picture> made{{"chart", render::make_test_chart(192, 108)},
                                           {"portrait", outdoor_portrait(160, 90)}};
    return made;
}

// An 8-bit code value: a change a colourist could see.
constexpr double visible = 1.0 / 255;

// Each tool switched on alone changes the picture (the export, the output
// blend, the blur and the colour checker alone leave it), the same at any
// time unless it draws noise, and switched off again gives back exactly the
// render with every tool off. Random tools may rest on a frame; a few frames
// show them move.
TEST(EndToEnd, EachToolAloneChangesThePictureOnlyWhileOn) {
    SystemPlugin plugin;
    for (const Picture& picture : pictures()) {
        auto instance = plugin.all_off_instance();
        ASSERT_TRUE(instance);
        const host::Image untouched = rendered(*instance, picture.image);
        keep_for_viewing(picture.name + "_all_off", untouched);
        for (const ToolCase& each : tool_cases()) {
            SCOPED_TRACE(picture.name + ", " + each.tool);
            apply(*instance, each.on);
            host::Image on = rendered(*instance, picture.image);
            double changed = largest_difference(on, untouched);
            for (double time = 1.0; time <= 6.0 && each.changes_alone && changed <= visible; ++time) {
                on = rendered(*instance, picture.image, time);
                changed = largest_difference(on, untouched);
            }
            EXPECT_TRUE(all_finite(on));
            if (each.changes_alone) {
                EXPECT_GT(changed, visible);
            } else {
                EXPECT_EQ(changed, 0.0);
            }
            // A tool that draws no noise gives the same frame at any time.
            if (!each.random) {
                EXPECT_EQ(largest_difference(rendered(*instance, picture.image, 7.0), on), 0.0);
            }
            keep_for_viewing(picture.name + "_" + each.tool, on);
            apply(*instance, each.off);
            EXPECT_EQ(largest_difference(rendered(*instance, picture.image), untouched), 0.0);
        }
        EXPECT_TRUE(instance->messages().empty()) << instance->messages().front().text;
    }
}

// With all eighteen tools on every frame renders, finite and changed; with
// the random tools held off, switching any other tool off gives exactly the
// render of an instance that never had it on.
TEST(EndToEnd, AllToolsTogetherAndEachSwitchedOffAgain) {
    SystemPlugin plugin;
    for (const Picture& picture : pictures()) {
        SCOPED_TRACE(picture.name);
        auto everything = plugin.all_off_instance();
        ASSERT_TRUE(everything);
        const host::Image untouched = rendered(*everything, picture.image);
        all_on(*everything);
        for (double time = 0.0; time < 4.0; ++time) {
            const host::Image frame = rendered(*everything, picture.image, time);
            EXPECT_TRUE(all_finite(frame)) << time;
            EXPECT_GT(mean_difference(frame, untouched), visible) << time;
            if (time == 0.0) keep_for_viewing(picture.name + "_all_tools", frame);
        }

        auto toggled = plugin.all_off_instance();
        ASSERT_TRUE(toggled);
        all_on(*toggled, {}, false);
        for (const ToolCase& each : tool_cases()) {
            if (each.random) continue;
            SCOPED_TRACE(each.tool);
            auto without = plugin.all_off_instance();
            ASSERT_TRUE(without);
            all_on(*without, each.tool, false);
            const host::Image expected = rendered(*without, picture.image);
            apply(*toggled, each.off);
            EXPECT_EQ(largest_difference(rendered(*toggled, picture.image), expected), 0.0);
            apply(*toggled, each.on);
        }
        EXPECT_TRUE(everything->messages().empty()) << everything->messages().front().text;
    }
}

// The random tools with everything else on: switching one off gives the
// render without it up to the others' per-frame noise, measured on block
// means: most blocks agree closely, none by much less.
TEST(EndToEnd, RandomToolsSwitchOffUpToTheOthersNoise) {
    SystemPlugin plugin;
    const host::Image& portrait = pictures()[1].image;
    for (const ToolCase& each : tool_cases()) {
        if (!each.random) continue;
        SCOPED_TRACE(each.tool);
        auto without = plugin.all_off_instance();
        auto toggled = plugin.all_off_instance();
        ASSERT_TRUE(without && toggled);
        all_on(*without, each.tool);
        all_on(*toggled);
        apply(*toggled, each.off);
        const BlockDifference difference = block_difference(rendered(*toggled, portrait), rendered(*without, portrait), 10);
        EXPECT_LE(difference.median, 0.02);
        EXPECT_LE(difference.largest, 0.2);
    }
}

}  // namespace
}  // namespace velotone::testing
