/*
 * Runs whole render jobs, first in process through run() and then by starting the built program
 * from a shell. The in-process tests fill an Options, pass a string stream for the messages and
 * check the returned error, the printed text or the pictures on disk. The program tests see only
 * the exit status and the output, with standard error merged in. The bundle and the program are
 * found through paths compiled in as macros, so both must be built before these tests run.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <sstream>

#include <sys/stat.h>
#include <opencv2/imgcodecs.hpp>

#include "chart.h"
#include "image_io.h"
#include "render_job.h"
#include "support/temp_dir.h"

namespace velotone::render {
namespace {

using testing::TempDir;

// The tests below rely on this bundle's plug-in listing a single parameter, gain, with default 1
// and range 0 to 8.
const std::string kTestBundle = VELOTONE_TEST_BUNDLE;

// The other fields keep their defaults, so a job made from this alone renders the chart for one
// frame at time 0.
Options options_for(const std::string& output) {
    Options options;
    options.bundle = kTestBundle;
    options.output = output;
    return options;
}

TEST(RenderJob, RendersTheChartThroughTheBundle) {
    TempDir dir;
    Options options = options_for(dir.file("chart.png"));
    // Settings are still text here; turning "0.5" into a number is part of the job being tested.
    options.settings = {{"gain", "0.5"}};
    std::ostringstream out;
    ASSERT_FALSE(run(options, out));
    EXPECT_EQ(out.str(), "velotone-render: wrote " + dir.file("chart.png") + "\n");
    const auto written = read_picture(dir.file("chart.png"));
    ASSERT_TRUE(written);
    const host::Image chart = make_test_chart();
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{640, 360}, std::pair{1279, 719}, std::pair{100, 400}}) {
        for (int c = 0; c < 3; ++c) {
            // Rounding to 8 bits moves a value by at most 0.5/255, and 0.6/255 leaves a little
            // room for float arithmetic. For example, 0.75 halves to 0.375, which is stored as
            // 96/255, about 0.3765, and passes.
            EXPECT_NEAR(written->image.pixel(x, y)[c], chart.pixel(x, y)[c] * 0.5f, 0.6f / 255) << x << "," << y;
        }
    }
}

TEST(RenderJob, RendersNumberedFramesOfAnInput) {
    TempDir dir;
    Options options = options_for(dir.file("shot.exr"));
    ASSERT_FALSE(write_picture(dir.file("in.tif"), make_test_chart(64, 40), Depth::Float, false));
    options.input = dir.file("in.tif");
    options.frames = 3;
    // Time moves on by 1 for each frame, so three frames from time 4 are rendered at 4, 5 and 6.
    // The third is therefore reported at time 6 and written as 0003.
    options.time = 4;
    std::ostringstream out;
    ASSERT_FALSE(run(options, out));
    EXPECT_NE(out.str().find("frame 3/3 at time 6: wrote " + dir.file("shot.0003.exr")), std::string::npos)
        << out.str();
    for (const char* name : {"shot.0001.exr", "shot.0002.exr", "shot.0003.exr"}) {
        const auto frame = read_picture(dir.file(name));
        ASSERT_TRUE(frame) << name;
        EXPECT_EQ(frame->image.width(), 64);
    }
}

TEST(RenderJob, ListsTheParameters) {
    // The output name only fills the field: the expected text below is the listing alone, with no
    // "wrote" line.
    Options options = options_for("unused.png");
    options.list_params = true;
    std::ostringstream out;
    ASSERT_FALSE(run(options, out));
    EXPECT_EQ(out.str(), "gain  double  default 1  range 0 .. 8  step 0.05  page gainPage\n");
}

TEST(RenderJob, EveryFailureIsOneClearLine) {
    TempDir dir;
    // Each case starts from options that work and spoils one field, so the message can be traced
    // to that change. The lambdas that use the temporary folder hold it by reference, so it has to
    // be declared before the table.
    const struct {
        std::string name;
        std::function<void(Options&)> change;
        std::string message;
    } cases[] = {
        {"missing bundle", [&](Options& o) { o.bundle = dir.file("None.ofx.bundle"); },
         "no plug-in bundle at " + dir.file("None.ofx.bundle")},
        {"missing input", [&](Options& o) { o.input = dir.file("none.png"); },
         "cannot read '" + dir.file("none.png") + "': no such file"},
        {"unknown parameter",
         [](Options& o) {
             o.settings = {{"exposure", "1"}};
         },
         "unknown parameter 'exposure' (see --list-params)"},
        {"bad value",
         [](Options& o) {
             o.settings = {{"gain", "lots"}};
         },
         "bad value 'lots' for gain: a number is expected"},
        {"refused host", [](Options& o) { o.host_name = "OtherHost"; },
         "the plug-in refused the host 'OtherHost': org.velotone.test.gain: load failed with "
         "kOfxStatErrMissingHostFeature: Invalid host"},
        {"unwritable format", [](Options& o) { o.output = "out.bmp"; },
         "cannot write 'out.bmp': use a .png, .tif, .tiff or .exr file name"},
    };
    for (const auto& each : cases) {
        Options options = options_for(dir.file("out.png"));
        each.change(options);
        std::ostringstream out;
        const Error error = run(options, out);
        EXPECT_EQ(error.message(), each.message) << each.name;
    }
}

// The program itself: exit status and what it prints, stopped after
// `seconds` (status 124) should it hang.
std::pair<int, std::string> run_program(const std::string& arguments, int seconds = 300) {
    // popen passes on standard output only, so 2>&1 is needed for error messages to reach the
    // caller.
    const std::string command =
        "timeout " + std::to_string(seconds) + " " + std::string(VELOTONE_RENDER_PROGRAM) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string printed;
    char buffer[256];
    // The output is read to its end before pclose waits for the exit. Waiting first could block
    // for good on a program that has filled the pipe and is itself waiting for a reader.
    while (fgets(buffer, sizeof buffer, pipe)) {
        printed += buffer;
    }
    const int status = pclose(pipe);
    return {WEXITSTATUS(status), printed};
}

TEST(Program, ExitsNonZeroWithOneLineOnFailure) {
    TempDir dir;
    // "gain=-" has the name=value form that option parsing asks for, so it fails only later, when
    // the value is read for the gain parameter. The last case succeeds, which shows that status 0
    // also comes with just one line.
    const struct {
        std::string arguments;
        int status;
        std::string printed;
    } cases[] = {
        {"--frames x", 1, "velotone-render: --frames needs a whole number of at least 1, not 'x'\n"},
        {"--bundle " + kTestBundle + " --set gain=-", 1,
         "velotone-render: bad value '-' for gain: a number is expected\n"},
        {"--bundle " + kTestBundle + " --out " + dir.file("ok.png"), 0,
         "velotone-render: wrote " + dir.file("ok.png") + "\n"},
    };
    for (const auto& each : cases) {
        const auto [status, printed] = run_program(each.arguments);
        EXPECT_EQ(status, each.status) << each.arguments;
        EXPECT_EQ(printed, each.printed) << each.arguments;
    }
    EXPECT_EQ(run_program("--help").first, 0);
}

// Out of memory for its pictures, the program says so and exits with 1: it
// ended on an uncaught std::bad_alloc when it could not make its output
// picture. Under an address-space limit between one and two of the
// program's pictures, whichever allocation fails is the one named; the
// sanitizers' shadow memory takes no such limit.
TEST(Program, OutOfMemoryForItsPicturesItSaysSoAndExitsWithOne) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "an address-space limit leaves no room for the sanitizers' shadow memory";
#else
    TempDir dir;
    const std::string picture = dir.file("large.png");
    // The file is small, as plain grey compresses well, but decoded to four floats a pixel it
    // takes 8192 x 8192 x 16 bytes, which is 1 GiB.
    ASSERT_TRUE(cv::imwrite(picture, cv::Mat(8192, 8192, CV_8UC1, cv::Scalar(0))));
    // ulimit -v counts in KiB, so this allows about 2.3 GiB of address space, libraries included.
    // The limit is set in an inner shell so that the test process keeps its own, and exec replaces
    // that shell with the program, which inherits the limit.
    const std::string command = "sh -c 'ulimit -v 2400000; exec " + std::string(VELOTONE_RENDER_PROGRAM) +
                                " --bundle " + kTestBundle + " --in " + picture + " --out " + dir.file("out.png") + "'";
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    std::string printed;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) printed += buffer;
    const int status = pclose(pipe);
    // WEXITSTATUS means something only after a normal exit, so that is asserted first.
    ASSERT_TRUE(WIFEXITED(status)) << printed;
    EXPECT_EQ(WEXITSTATUS(status), 1) << printed;
    EXPECT_NE(printed.find("memory"), std::string::npos) << printed;
#endif
}

// Inputs that crashed or could hang the program: each ends, within a time
// limit, in one line naming what the input is.
TEST(Program, InputsThatAreNoPictureEndInOneLineWithinATimeLimit) {
    TempDir dir;
    const std::string seed = dir.write(
        "seed.png", testing::read_file(VELOTONE_SOURCE_DIR "/fuzz/gpu/texture_input_corpus/dicom_assertion.bin"));
    const std::string fifo = dir.file("pipe.png");
    // Opening a FIFO to read blocks until something opens it to write, and nothing here does. The
    // program has to recognise it before such an open, or it would wait until the time limit.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string input;
        std::string why;
    } cases[] = {
        {seed, "it is not a PNG, TIFF, JPEG or OpenEXR picture"},
        {fifo, "it is a named pipe (FIFO), not a file"},
        {"/dev/zero", "it is a device, not a file"},
        {dir.path().string(), "it is a folder, not a file"},
    };
    for (const auto& each : cases) {
        // A hang ends after 60 seconds with status 124, which the check for status 1 then reports.
        // /dev/zero needs this as well, since reading it never comes to an end.
        const auto [status, printed] =
            run_program("--bundle " + kTestBundle + " --in " + each.input + " --out " + dir.file("out.png"), 60);
        EXPECT_EQ(status, 1) << each.input << ": " << printed;
        // Comparing the whole output, not searching in it, is what proves there is no second line.
        EXPECT_EQ(printed, "velotone-render: cannot read '" + each.input + "': " + each.why + "\n");
    }
}

}  // namespace
}  // namespace velotone::render
