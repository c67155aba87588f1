#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "chart.h"
#include "frame_bundle.h"
#include "image_difference.h"
#include "image_io.h"
#include "render_job.h"

namespace velotone::testing {
namespace {

using render::Depth;

// velotone-render through the shipped bundle with every tool disabled: the
// built-in chart, a PNG and an OpenEXR picture come out as they went in
// (8-bit code values kept in half precision, floats exact in full).
TEST(RenderTool, RendersTheChartAPngAndAnExrThroughTheShippedBundle) {
    container_home();
    TempDir dir;
    ASSERT_FALSE(render::write_picture(dir.file("in.png"), render::make_test_chart(96, 54), Depth::UInt8, false));
    host::Image floats(40, 30);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            float* p = floats.pixel(x, y);
            p[0] = float(x) / 7.0f - 1.0f, p[1] = float(y) * 0.37f, p[2] = 0.18f, p[3] = 1.0f;
        }
    }
    ASSERT_FALSE(render::write_picture(dir.file("in.exr"), floats, Depth::Float, false));
    const struct {
        std::string input;
        std::string output;
        std::string precision;
        double tolerance;
    } cases[] = {
        {"", "chart.png", "half", 1.0 / 255},
        {"in.png", "out.png", "half", 0.5 / 255},
        {"in.exr", "out.exr", "normal", 0.0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.output);
        render::Options options;
        options.bundle = kShippedBundle;
        if (!each.input.empty()) options.input = dir.file(each.input);
        options.output = dir.file(each.output);
        options.settings = {{"allDisableButton", ""}, {"precisionComputation", each.precision}};
        std::ostringstream out;
        const Error error = render::run(options, out);
        ASSERT_FALSE(error) << error.message();
        const auto written = render::read_picture(dir.file(each.output));
        ASSERT_TRUE(written) << written.error().message();
        const host::Image expected =
            each.input.empty() ? render::make_test_chart() : render::read_picture(dir.file(each.input))->image;
        ASSERT_EQ(written->image.width(), expected.width());
        ASSERT_EQ(written->image.height(), expected.height());
        EXPECT_LE(largest_difference(written->image, expected), each.tolerance);
    }
}

// Every message the plug-in posts reaches the user with its level, and a
// push button whose press posts an error fails the run: the helper
// applications are not in the test bundle, so each press reports its
// missing application.
TEST(RenderTool, PrintsEveryPostedMessageAndFailsWhenAnErrorWasPosted) {
    container_home();
    TempDir dir;
    const struct {
        std::string button;
        std::string application;
    } cases[] = {
        {"exportButton",
         "LookBaker: Velotone error: Application " + kAllToolsBundle + "/Contents/Resources/LookBaker.app not found"},
        {"filmDownloadButton", "Profile fetcher: Velotone error: Application " + kAllToolsBundle +
                                   "/Contents/Resources/StockLoader.app not found"},
        {"printDownloadButton", "Profile fetcher: Velotone error: Application " + kAllToolsBundle +
                                    "/Contents/Resources/StockLoader.app not found"},
    };
    for (const auto& each : cases) {
        render::Options options;
        options.bundle = kAllToolsBundle;
        options.output = dir.file(each.button + ".png");
        options.settings = {{each.button, "1"}};
        std::ostringstream out, notes;
        const Error error = render::run(options, out, notes);
        EXPECT_EQ(error.message(), "pressing " + each.button + ": the plug-in reported an error (see above)");
        EXPECT_EQ(notes.str().rfind("velotone-render: error: " + each.application, 0), 0u) << notes.str();
        EXPECT_EQ(notes.str().find('\n'), notes.str().size() - 1) << "one line: " << notes.str();
        EXPECT_FALSE(std::filesystem::exists(options.output)) << "nothing rendered after the failed press";
    }
}

// A value outside its parameter's range is used at the nearest end, and the
// user is told so.
TEST(RenderTool, SaysWhenASettingIsClampedToItsRange) {
    container_home();
    TempDir dir;
    render::Options options;
    options.bundle = kShippedBundle;
    options.output = dir.file("clamped.png");
    options.settings = {{"cameraExposureComp", " 5 "}, {"inputTint", "-20"}};
    std::ostringstream out, notes;
    ASSERT_FALSE(render::run(options, out, notes));
    EXPECT_EQ(notes.str(), "velotone-render: note: cameraExposureComp=5 is out of range; 3 is used (range -3 .. 3)\n");
}

}  // namespace
}  // namespace velotone::testing
