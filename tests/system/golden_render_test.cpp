// Small renders of the look kept as pictures under tests/resources/golden:
// a change of any stage's arithmetic that moves the look shows here. Kept
// as 16-bit PNG; compared with a tolerance, since neighbouring compilers
// and libraries round differently. Random tools' renders are compared on
// block means. VELOTONE_UPDATE_GOLDENS=1 writes the pictures anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "chart.h"
#include "image_io.h"
#include "ofx/image_difference.h"
#include "system/scene.h"
#include "system/system_plugin.h"

namespace velotone::testing {
namespace {

const std::string golden_dir = VELOTONE_GOLDEN_DIR;

// The grade of a film scan: camera exposure, the film and print stocks,
// halation, bloom and the vignette.
void grade(host::Instance& instance) {
    for (const char* tool : {"input", "film profile", "film print", "halation", "bloom", "vignette"}) {
        for (const ToolCase& each : tool_cases()) {
            if (each.tool == tool) apply(instance, each.on);
        }
    }
}

void monitor(host::Instance& instance) {
    grade(instance);
    apply(instance, {{"falseColorEnabled", true}});
}

void gate(host::Instance& instance) {
    grade(instance);
    apply(instance, {{"overscanEnabled", true}, {"overscanScale", 20.0}, {"cc_Enabled", true}});
}

void everything(host::Instance& instance) { all_on(instance); }

struct GoldenCase {
    std::string name;
    bool chart;
    void (*settings)(host::Instance&);
    // Block size of the comparison of means (random tools); 0 compares
    // pixels.
    int block = 0;
};

const GoldenCase golden_cases[] = {
    {"chart_graded", true, grade},
    {"portrait_graded", false, grade},
    {"portrait_false_colours", false, monitor},
    {"portrait_gate_and_checker", false, gate, 8},
    {"portrait_all_tools", false, everything, 8},
};

TEST(GoldenRender, RendersKeepTheirLook) {
    SystemPlugin plugin;
    const bool update = std::getenv("VELOTONE_UPDATE_GOLDENS") != nullptr;
    for (const GoldenCase& each : golden_cases) {
        SCOPED_TRACE(each.name);
        auto instance = plugin.all_off_instance();
        ASSERT_TRUE(instance);
        each.settings(*instance);
        const host::Image source = each.chart ? render::make_test_chart(96, 54) : outdoor_portrait(96, 54);
        const host::Image output = rendered(*instance, source);
        const std::string path = golden_dir + "/" + each.name + ".png";
        if (update) {
            ASSERT_FALSE(render::write_picture(path, output, render::Depth::UInt16, false));
            continue;
        }
        const auto golden = render::read_picture(path);
        ASSERT_TRUE(golden) << golden.error().message();
        ASSERT_EQ(golden->image.width(), output.width());
        ASSERT_EQ(golden->image.height(), output.height());
        // The golden holds 16-bit code values of the clamped render.
        host::Image clamped = output;
        for (int y = 0; y < clamped.height(); ++y) {
            for (int x = 0; x < clamped.width(); ++x) {
                float* p = clamped.pixel(x, y);
                for (int c = 0; c < 3; ++c) p[c] = std::clamp(p[c], 0.0f, 1.0f);
                p[3] = 1.0f;
            }
        }
        if (each.block) {
            // Three 8-bit code values on most blocks; the largest allows a
            // speck of dust or a perforation on another frame.
            const BlockDifference difference = block_difference(clamped, golden->image, each.block);
            EXPECT_LE(difference.median, 3.0 / 255);
            EXPECT_LE(difference.largest, 0.2);
        } else {
            EXPECT_LE(largest_difference(clamped, golden->image), 3.0 / 255);
            EXPECT_LE(mean_difference(clamped, golden->image), 0.5 / 255);
        }
    }
}

}  // namespace
}  // namespace velotone::testing
