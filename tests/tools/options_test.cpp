/*
 * Checks parse_options and frame_path on their own, with no bundle loaded and no picture written.
 * Argument lists go in without a program name, and what comes back is either an options value or
 * an error whose message is compared word for word. File numbering is tested apart from parsing,
 * as it needs only a path, a frame index and a frame count.
 */
#include <gtest/gtest.h>

#include "options.h"
#include "render_job.h"

namespace velotone::render {
namespace {

TEST(Options, ReadsEveryOption) {
    // The list mixes both ways to give a value, "--in a.exr" and "--out=b.tif". --set comes twice
    // because settings must pile up in the order given, not replace one another.
    const auto options =
        parse_options({"--in", "a.exr", "--out=b.tif", "--set", "gain=2", "--set", "mode=Hard", "--time", "12.5",
                       "--frames", "3", "--bundle", "x.ofx.bundle", "--host-name", "Other", "--list-params"});
    ASSERT_TRUE(options) << options.error().message();
    EXPECT_EQ(options->input, "a.exr");
    EXPECT_EQ(options->output, "b.tif");
    EXPECT_EQ(options->settings, (std::vector<std::pair<std::string, std::string>>{{"gain", "2"}, {"mode", "Hard"}}));
    EXPECT_EQ(options->time, 12.5);
    EXPECT_EQ(options->frames, 3);
    EXPECT_EQ(options->bundle, "x.ofx.bundle");
    EXPECT_EQ(options->host_name, "Other");
    EXPECT_TRUE(options->list_params);
}

TEST(Options, DefaultsRenderTheChartOnce) {
    const auto options = parse_options({});
    ASSERT_TRUE(options);
    // An unset input is a valid state, not an error.
    EXPECT_FALSE(options->input);
    EXPECT_EQ(options->output, "velotone-render.png");
    EXPECT_EQ(options->frames, 1);
    EXPECT_EQ(options->time, 0.0);
    EXPECT_TRUE(options->bundle.empty());
}

TEST(Options, MistakesAreNamed) {
    // "=2" has the separator but an empty name, so finding "=" is not enough. "2.5" must be
    // refused, not cut to 2.
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--colour"}, "unknown option --colour (see --help)"},
        {{"render.png"}, "unknown option render.png (see --help)"},
        {{"--in"}, "--in needs a value"},
        {{"--set", "gain"}, "--set needs name=value, not 'gain'"},
        {{"--set", "=2"}, "--set needs name=value, not '=2'"},
        {{"--time", "soon"}, "--time needs a number, not 'soon'"},
        {{"--frames", "0"}, "--frames needs a whole number of at least 1, not '0'"},
        {{"--frames", "2.5"}, "--frames needs a whole number of at least 1, not '2.5'"},
    };
    for (const auto& each : cases) {
        const auto options = parse_options(each.arguments);
        ASSERT_FALSE(options) << each.arguments[0];
        EXPECT_EQ(options.error().message(), each.message);
    }
}

TEST(FramePath, NumbersFramesOnlyWhenThereAreSeveral) {
    // The index counts from 0 and the file number from 1: index 11 of 12 gives 0012. The number
    // goes before the extension, or at the end of a name that has none.
    const struct {
        std::string output;
        int index;
        int count;
        std::string path;
    } cases[] = {
        {"out.png", 0, 1, "out.png"},
        {"out.png", 0, 3, "out.0001.png"},
        {"dir/shot.exr", 11, 12, "dir/shot.0012.exr"},
        {"plain", 1, 2, "plain.0002"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(frame_path(each.output, each.index, each.count), each.path);
    }
}

}  // namespace
}  // namespace velotone::render
