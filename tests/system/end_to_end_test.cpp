// The whole plug-in as a host drives it: the all-tools bundle loaded through
// the host stand-in, film and print stocks in its user container, the
// built-in chart and an outdoor portrait rendered with each tool alone and
// with all eighteen together.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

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

// A grey ramp from 0 to `top`, one code value a column.
host::Image grey_ramp(int width, float top = 1.0f) {
    host::Image ramp(width, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < width; ++x) {
            float* p = ramp.pixel(x, y);
            p[0] = p[1] = p[2] = top * float(x) / float(width - 1);
            p[3] = 1.0f;
        }
    }
    return ramp;
}

// An ACEScct source with every tool off goes into the working encoding and
// out again unchanged: in float precision every code of a fine ramp from 0
// to 1.468 (the code of the largest half float) within 1e-4; in half
// precision (the default) every 10-bit code from 0 to 1 stays apart.
TEST(EndToEnd, AcesCctRampWithEveryToolOffComesBackAsItWentIn) {
    SystemPlugin plugin;
    for (const auto& [precision, width, top] : {std::tuple{"normal", 1469, 1.468f}, {"half", 1024, 1.0f}}) {
        SCOPED_TRACE(precision);
        auto instance = plugin.all_off_instance();
        ASSERT_TRUE(instance);
        apply(*instance,
              {{"inputSource", std::string("aces_cct_ap1")}, {"precisionComputation", std::string(precision)}});
        const host::Image in = grey_ramp(width, top), out = rendered(*instance, in);
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                if (x > 0) {
                    EXPECT_GT(out.pixel(x, 0)[c], out.pixel(x - 1, 0)[c]) << "code " << in.pixel(x, 0)[c];
                }
                if (std::string(precision) == "normal") {
                    EXPECT_NEAR(out.pixel(x, 0)[c], in.pixel(x, 0)[c], 1e-4) << "code " << in.pixel(x, 0)[c];
                }
            }
        }
    }
}

// The film tool on without a stock and the "Linear" paper: the film path has
// nothing to do, so the picture comes out as with the film off, highlights
// too (in float precision, as it went in).
TEST(EndToEnd, FilmWithoutAStockOnTheLinearPaperLeavesThePicture) {
    SystemPlugin plugin;
    for (const char* precision : {"half", "normal"}) {
        SCOPED_TRACE(precision);
        auto off = plugin.all_off_instance(), on = plugin.all_off_instance();
        ASSERT_TRUE(off && on);
        apply(*off, {{"precisionComputation", std::string(precision)}});
        apply(*on, {{"precisionComputation", std::string(precision)}, {"profileEnabled", true}});
        for (const host::Image& source : {grey_ramp(256), pictures()[0].image}) {
            const host::Image film = rendered(*on, source);
            EXPECT_EQ(largest_difference(film, rendered(*off, source)), 0.0);
            if (std::string(precision) == "normal") {
                EXPECT_LE(largest_difference(film, source), 1e-6);
            }
        }
    }
}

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

// Every tool at once, in float and in half precision, over several frames:
// the device fails any dispatch whose kernel is left a required argument
// unbound or reads one it does not declare, so every render succeeding
// shows that each stage binds what its kernels read.
TEST(EndToEnd, EveryToolAtOnceBindsWhatItsKernelsRead) {
    SystemPlugin plugin;
    for (const char* precision : {"normal", "half"}) {
        SCOPED_TRACE(precision);
        auto instance = plugin.all_off_instance();
        ASSERT_TRUE(instance);
        all_on(*instance);
        apply(*instance, {{"precisionComputation", std::string(precision)}});
        for (const Picture& picture : pictures()) {
            for (double time = 0.0; time < 3.0; ++time) {
                host::Image out(picture.image.width(), picture.image.height());
                const Error error = instance->render(time, picture.image, out);
                EXPECT_FALSE(error) << picture.name << " at time " << time << ": " << error.message();
            }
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
        const BlockDifference difference =
            block_difference(rendered(*toggled, portrait), rendered(*without, portrait), 10);
        EXPECT_LE(difference.median, 0.02);
        EXPECT_LE(difference.largest, 0.2);
    }
}

}  // namespace
}  // namespace velotone::testing
