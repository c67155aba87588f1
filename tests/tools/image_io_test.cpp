#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "chart.h"
#include "faults/full_disk.h"
#include "gpu/image_header.h"
#include "image_io.h"
#include "support/exr_picture.h"
#include "support/picture_files.h"
#include "support/temp_dir.h"

namespace velotone::render {
namespace {

using testing::TempDir;

// A 6 x 4 picture whose pixels differ in every channel and row.
host::Image sample() {
    host::Image image(6, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            float* p = image.pixel(x, y);
            p[0] = float(x) / 5.0f;
            p[1] = float(y) / 3.0f;
            p[2] = 0.5f;
            p[3] = 0.25f + 0.25f * float(y % 2);
        }
    }
    return image;
}

TEST(ImageIo, EachFormatAndDepthRoundTrips) {
    TempDir dir;
    const host::Image image = sample();
    // Integer files round to the nearest code value: at most half a step off.
    constexpr float k8 = 0.501f / 255;
    constexpr float k16 = 0.501f / 65535;
    const struct {
        std::string name;
        Depth depth;
        Depth read_depth;
        float tolerance;
    } cases[] = {
        {"a.png", Depth::UInt8, Depth::UInt8, k8},     {"b.png", Depth::UInt16, Depth::UInt16, k16},
        {"c.png", Depth::Float, Depth::UInt16, k16},   {"d.tif", Depth::UInt8, Depth::UInt8, k8},
        {"e.tiff", Depth::UInt16, Depth::UInt16, k16}, {"f.tif", Depth::Float, Depth::Float, 0.0f},
        {"g.exr", Depth::UInt8, Depth::Float, 0.0f},
    };
    for (const auto& each : cases) {
        const std::string path = dir.file(each.name);
        ASSERT_FALSE(write_picture(path, image, each.depth, true)) << each.name;
        const auto read = read_picture(path);
        ASSERT_TRUE(read) << each.name << ": " << read.error().message();
        EXPECT_EQ(read->depth, each.read_depth) << each.name;
        EXPECT_TRUE(read->alpha) << each.name;
        ASSERT_EQ(read->image.width(), 6);
        ASSERT_EQ(read->image.height(), 4);
        for (int i = 0; i < 6 * 4 * 4; ++i) {
            ASSERT_NEAR(read->image.data()[i], image.data()[i], each.tolerance) << each.name << " value " << i;
        }
    }
}

TEST(ImageIo, TheBottomRowIsTheLastRowOfTheFile) {
    TempDir dir;
    host::Image image(2, 2);
    image.pixel(0, 0)[0] = 1.0f;  // bottom left is red
    ASSERT_FALSE(write_picture(dir.file("rows.png"), image, Depth::UInt8, false));
    const cv::Mat stored = cv::imread(dir.file("rows.png"), cv::IMREAD_UNCHANGED);
    ASSERT_EQ(stored.channels(), 3) << "written without alpha";
    EXPECT_EQ(stored.at<cv::Vec3b>(1, 0)[2], 255);
    EXPECT_EQ(stored.at<cv::Vec3b>(0, 0)[2], 0);
}

// Grey with alpha comes from every format that holds it: an OpenEXR
// picture of Y and A was refused for its two channels.
TEST(ImageIo, GreyAndAlphaIsGreyInEveryColourChannel) {
    TempDir dir;
    const auto read = read_picture(dir.write("grey_alpha.exr", testing::exr_picture(3, 2, {"A", "Y"}, {0.25f, 1.5f})));
    ASSERT_TRUE(read) << read.error().message();
    EXPECT_TRUE(read->alpha);
    EXPECT_EQ(read->depth, Depth::Float);
    for (const float* p : {read->image.pixel(0, 0), read->image.pixel(2, 1)}) {
        EXPECT_FLOAT_EQ(p[0], 1.5f);
        EXPECT_FLOAT_EQ(p[1], 1.5f);
        EXPECT_FLOAT_EQ(p[2], 1.5f);
        EXPECT_FLOAT_EQ(p[3], 0.25f);
    }
}

TEST(ImageIo, GreyAndColourFilesGainAnOpaqueAlpha) {
    TempDir dir;
    cv::imwrite(dir.file("grey.png"), cv::Mat(3, 3, CV_8UC1, cv::Scalar(51)));
    cv::imwrite(dir.file("colour.exr"), cv::Mat(3, 3, CV_32FC3, cv::Scalar(0.5, 2.0, -1.0)));
    const auto grey = read_picture(dir.file("grey.png"));
    const auto colour = read_picture(dir.file("colour.exr"));
    ASSERT_TRUE(grey && colour);
    EXPECT_FALSE(grey->alpha);
    const float* g = grey->image.pixel(1, 1);
    EXPECT_FLOAT_EQ(g[0], 0.2f);
    EXPECT_FLOAT_EQ(g[2], 0.2f);
    EXPECT_FLOAT_EQ(g[3], 1.0f);
    const float* c = colour->image.pixel(2, 0);
    EXPECT_FLOAT_EQ(c[0], -1.0f) << "float values pass unclamped, in RGB order";
    EXPECT_FLOAT_EQ(c[2], 0.5f);
    EXPECT_FLOAT_EQ(c[3], 1.0f);
}

std::vector<uint8_t> encoded_bytes(const std::string& extension, const cv::Mat& picture,
                                   const std::vector<int>& parameters = {}) {
    std::vector<uchar> bytes;
    EXPECT_TRUE(cv::imencode(extension, picture, bytes, parameters));
    return bytes;
}

std::string as_text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::vector<uint8_t> progressive(const cv::Mat& picture) {
    return encoded_bytes(".jpg", picture, {cv::IMWRITE_JPEG_PROGRESSIVE, 1});
}

std::string encoded(const std::string& extension, const cv::Mat& picture) {
    return as_text(encoded_bytes(extension, picture));
}

// Every refusal names the file and why, and comes before any pixel is
// decoded: a file that the image library's other decoders would take (one
// of them ends the process on the fuzz seed), a path that is no file, a
// header declaring more pixels than the device takes, a JPEG cut short.
TEST(ImageIo, WhatIsNoPictureOfItsFormatsIsRefusedBeforeDecoding) {
    TempDir dir;
    const std::string fifo = dir.file("pipe.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder.png"));
    // Noise, so that the scan's data and not the tables make up the file.
    cv::Mat noise(96, 48, CV_8UC3);
    cv::randu(noise, 0, 256);
    const std::string jpeg = encoded(".jpg", noise);
    std::string wide = encoded(".png", cv::Mat(2, 2, CV_8UC1, cv::Scalar(0)));
    wide.replace(16, 8, std::string("\0\0\x40\x01\0\0\x3e\x80", 8));  // IHDR: 16385 x 16000
    const struct {
        std::string path;
        std::string why;
    } cases[] = {
        {dir.file("missing.png"), "no such file"},
        {dir.write("garbage.png", "not a png at all"), "it is not a PNG, TIFF, JPEG or OpenEXR picture"},
        {dir.write("seed.png",
                   testing::read_file(VELOTONE_SOURCE_DIR "/fuzz/gpu/texture_input_corpus/dicom_assertion.bin")),
         "it is not a PNG, TIFF, JPEG or OpenEXR picture"},
        {fifo, "it is a named pipe (FIFO), not a file"},
        {dir.file("folder.png"), "it is a folder, not a file"},
        {"/dev/zero", "it is a device, not a file"},
        {dir.write("wide.png", wide),
         "its 16385 x 16000 pixels are more than the 16384 x 16384 the compute device takes"},
        {dir.write("cut.jpg", jpeg.substr(0, jpeg.size() / 2)), "its JPEG data is cut short (no end-of-image marker)"},
        // The decoder takes a TIFF tag's first entry: this one read 16 x 16
        // in the header check and decoded to 5.4 GB.
        {dir.write("two_sizes.tif",
                   as_text(testing::tiff_with_size_given_first(
                       encoded_bytes(".tif", cv::Mat(16, 16, CV_8UC3, cv::Scalar(1, 2, 3))), 20000, 16000))),
         "its 20000 x 16000 pixels are more than the 16384 x 16384 the compute device takes"},
        {dir.write("scans.jpg", testing::jpeg_with_last_scan_repeated(progressive(noise), max_jpeg_scans)),
         "its JPEG data holds more than 256 scans"},
        // Decoded, a depth picture was black.
        {dir.write("depth.exr", testing::exr_picture(4, 4, {"Z"}, {1})),
         "its OpenEXR picture has no colour channel (R, G, B or Y)"},
    };
    for (const auto& each : cases) {
        const auto read = read_picture(each.path, 16384);
        ASSERT_FALSE(read) << each.path;
        EXPECT_EQ(read.error().message(), "cannot read '" + each.path + "': " + each.why);
    }
    const auto whole = read_picture(dir.write("whole.jpg", jpeg), 16384);
    ASSERT_TRUE(whole) << whole.error().message();
    EXPECT_EQ(whole->image.width(), 48);
    EXPECT_EQ(whole->image.height(), 96);
    EXPECT_EQ(whole->depth, Depth::UInt8);
    EXPECT_FALSE(read_picture(dir.write("wider.png", encoded(".png", cv::Mat(1, 9, CV_8UC1))), 8));
}

// A picture rewritten in place while it is read is checked as it is
// decoded: the header check and the decoder read one copy of the file. A
// picture of 16 x 16 pixels alternates with one of 32 x 32 under a limit of
// 16; the larger one passed the check of the smaller 23 times in 100.
TEST(ImageIo, APictureRewrittenWhileItIsReadIsCheckedOnTheBytesItIsDecodedFrom) {
    TempDir dir;
    const std::string versions[] = {encoded(".png", cv::Mat(16, 16, CV_8UC3, cv::Scalar(9))),
                                    encoded(".png", cv::Mat(32, 32, CV_8UC3, cv::Scalar(9)))};
    const std::string path = dir.write("changing.png", versions[0]);
    std::atomic<bool> done = false;
    std::thread writer([&] {
        for (std::size_t round = 0; !done; ++round) {
            const std::string& bytes = versions[round % 2];
            const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
            ASSERT_EQ(::ftruncate(fd, off_t(bytes.size())), 0);
            ::close(fd);
        }
    });
    for (int i = 0; i < 200; ++i) {
        const auto read = read_picture(path, 16);
        if (!read) continue;
        EXPECT_EQ(read->image.width(), 16);
        EXPECT_EQ(read->image.height(), 16);
    }
    done = true;
    writer.join();
}

// A write that fails says why in the system's words and leaves nothing
// behind: no partial file, any earlier file as it was.
TEST(ImageIo, AFailedWriteSaysWhyAndLeavesNoPartialFile) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("taken.png"));
    const std::string kept = dir.write("kept.tif", "the earlier file");
    const struct {
        std::string path;
        std::string why;
    } cases[] = {
        {dir.file("no/such/folder/out.png"), "No such file or directory"},
        {dir.file(std::string(300, 'n') + ".png"), "File name too long"},
        {dir.file("taken.png"), "Is a directory"},
        {"out.jpg", "use a .png, .tif, .tiff or .exr file name"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(write_picture(each.path, sample(), Depth::UInt8, false).message(),
                  "cannot write '" + each.path + "': " + each.why);
    }
    EXPECT_FALSE(check_output_format("OUT.EXR")) << "an extension in capitals serves as well";
    {
        testing::FullDisk full;
        EXPECT_EQ(write_picture(kept, sample(), Depth::Float, true).message(),
                  "cannot write '" + kept + "': No space left on device");
    }
    EXPECT_EQ(testing::read_file(kept), "the earlier file");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"kept.tif", "taken.png"})) << "no temporary file stays";
}

TEST(TestChart, HasARampStepsColoursAndSkinTones) {
    const host::Image chart = make_test_chart();
    ASSERT_EQ(chart.width(), kChartWidth);
    ASSERT_EQ(chart.height(), kChartHeight);
    auto at = [&](int x, int row_from_top) { return chart.pixel(x, kChartHeight - 1 - row_from_top); };
    EXPECT_FLOAT_EQ(at(0, 10)[0], 0.0f);
    EXPECT_FLOAT_EQ(at(kChartWidth - 1, 10)[1], 1.0f);
    EXPECT_NEAR(at(640, 10)[2], 0.5f, 0.001f);
    EXPECT_FLOAT_EQ(at(58, 216)[0], 0.0f);
    EXPECT_FLOAT_EQ(at(1221, 216)[0], 1.0f);
    const float* red = at(100, 350);
    EXPECT_FLOAT_EQ(red[0], 0.75f);
    EXPECT_FLOAT_EQ(red[1], 0.0f);
    const float* yellow = at(1170, 500);
    EXPECT_FLOAT_EQ(yellow[0], 1.0f);
    EXPECT_FLOAT_EQ(yellow[1], 1.0f);
    const float* skin = at(100, 650);
    EXPECT_GT(skin[0], skin[1]);
    EXPECT_GT(skin[1], skin[2]);
    for (int i = 3; i < kChartWidth * kChartHeight * 4; i += 4) {
        ASSERT_EQ(chart.data()[i], 1.0f);
    }
}

}  // namespace
}  // namespace velotone::render
