#include "overlay/overlay_images.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <opencv2/imgcodecs.hpp>

#include "gpu/texture_holder.h"
#include "support/gpu_fixture.h"
#include "support/temp_dir.h"

namespace velotone {
namespace {

using testing::blank;
using testing::download;
using testing::GpuQueue;
using testing::Image;

// A cache of its own over the gradient's table, so that counts do not
// depend on the other tests.
class TestCache : public overlay::image_cache {
public:
    TestCache() : image_cache(3) {}
    const std::vector<overlay::image_entry>& get_image_table() const override { return overlay::gradient_images(); }
};

std::vector<uint8_t> png_bytes(const cv::Mat& picture) {
    std::vector<uint8_t> bytes;
    cv::imencode(".png", picture, bytes);
    return bytes;
}

// An 8-bit level as the texture input decodes it (level / 256).
float decoded(int level) { return float(level) / 256.0f; }

TEST(OverlayImages, SizeClassesFollowTheDestinationWidth) {
    GpuQueue queue;
    const std::pair<std::size_t, int32_t> cases[] = {{640, 0}, {1024, 0}, {1025, 1}, {4096, 1}, {4097, 2}, {8192, 2}};
    for (const auto& [width, index] : cases) EXPECT_EQ(overlay::size_index_for(blank(queue, width, 2)), index) << width;
    EXPECT_EQ(overlay::size_index_for(nullptr), 0);
}

TEST(OverlayImages, TablesHoldOnePictureInThreeSizeClasses) {
    const std::pair<const std::vector<overlay::image_entry>*, std::string> tables[] = {
        {&overlay::gradient_images(), "falsecolor_gradient"}, {&overlay::scale_images(), "falsecolor_scale"}};
    for (const auto& [table, name] : tables) {
        ASSERT_EQ(table->size(), 3u);
        const char* suffixes[] = {"_1k", "_4k", "_8k"};
        for (int32_t i = 0; i < 3; ++i) {
            const overlay::image_entry& row = (*table)[std::size_t(i)];
            EXPECT_EQ(row.size_index, i);
            EXPECT_EQ(row.name, name + suffixes[i]);
            EXPECT_EQ(row.data, table->front().data);
            EXPECT_GT(row.length, 1000u);
        }
    }
}

TEST(OverlayImages, DecodesOncePerQueueAndSizeClass) {
    GpuQueue queue, other_queue;
    TestCache cache;
    const auto first = cache.get_texture(queue, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->get_width(), 3840u);
    EXPECT_EQ(first->get_height(), 2160u);
    EXPECT_EQ(first->get_pixel_format(), TextureDesc::PixelFormat::rgba32float);
    EXPECT_EQ(cache.get_texture(queue, 1), first);
    const auto small = cache.get_texture(queue);
    EXPECT_NE(small, first);
    EXPECT_TRUE(testing::images_near(download(first), download(small), 0.0f));
    EXPECT_NE(cache.get_texture(other_queue, 1), first);
    StreamSpace log_space;
    log_space.type = 30;
    EXPECT_NE(cache.get_texture(queue, 1, log_space), first);
    EXPECT_EQ(cache.size(), 4u);
    EXPECT_FALSE(cache.get_texture(queue, 3));
    EXPECT_EQ(cache.size(), 4u);
}

TEST(OverlayImages, FailuresGiveNothingAndAreNotRemembered) {
    GpuQueue queue;
    TestCache cache;
    const std::vector<uint8_t> broken{0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(cache.get_texture_from_buffer(queue, 0, broken, {}));
    EXPECT_FALSE(cache.get_texture_from_buffer(queue, 0, {}, {}));
    EXPECT_FALSE(cache.get_texture_from_data(queue, 0, nullptr, 10, {}));
    EXPECT_FALSE(cache.get_texture_from_file(queue, 0, "/nonexistent/legend.png", {}));
    EXPECT_EQ(cache.size(), 0u);
    const cv::Mat picture(3, 5, CV_8UC4, cv::Scalar(10, 20, 30, 255));
    const auto decoded = cache.get_texture_from_buffer(queue, 0, png_bytes(picture), {});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->get_width(), 5u);
    EXPECT_EQ(cache.size(), 1u);
}

TEST(OverlayImages, DecodesFiles) {
    GpuQueue queue;
    TestCache cache;
    velotone::testing::TempDir dir;
    const std::string path = dir.file("picture.png");
    ASSERT_TRUE(cv::imwrite(path, cv::Mat(4, 6, CV_8UC4, cv::Scalar(0, 0, 255, 255))));
    const auto texture = cache.get_texture_from_file(queue, 2, path, {});
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->get_width(), 6u);
    EXPECT_FLOAT_EQ(download(texture).at(1, 1, 0), decoded(255));
    EXPECT_EQ(cache.get_texture_from_file(queue, 2, "/nonexistent.png", {}), texture);
}

// A texture holds the frame's bottom row first: a picture's top row lands
// at the top of the frame, on both ways in.
TEST(OverlayImages, PicturesStandUprightInTheFrame) {
    GpuQueue queue;
    TestCache cache;
    cv::Mat picture(3, 2, CV_8UC4, cv::Scalar(255, 0, 0, 255));          // blue (OpenCV order)
    picture.row(0).setTo(cv::Scalar(0, 0, 255, 255));                    // a red top row
    velotone::testing::TempDir dir;
    const std::string path = dir.file("picture.png");
    ASSERT_TRUE(cv::imwrite(path, picture));
    for (const auto& texture : {cache.get_texture_from_buffer(queue, 0, png_bytes(picture), {}),
                                cache.get_texture_from_file(queue, 1, path, {})}) {
        ASSERT_TRUE(texture);
        const Image rows = download(texture);
        for (std::size_t x = 0; x < 2; ++x) {
            EXPECT_EQ(rows.at(x, 2, 0), decoded(255)) << "the frame's top row is the picture's top row";
            EXPECT_EQ(rows.at(x, 2, 2), 0.0f);
            EXPECT_EQ(rows.at(x, 0, 2), decoded(255));
            EXPECT_EQ(rows.at(x, 1, 0), 0.0f);
        }
    }
}

// The texture's rows from the frame's top down, as the picture has them.
Image picture_rows(const Image& texture) {
    return Image::from(texture.width, texture.height,
                       [&](std::size_t x, std::size_t y, int c) { return texture.at(x, texture.height - 1 - y, c); });
}

// The legend's geometry, read back from the decoded pictures in their own
// rows (the top row first).
class LegendPictures : public ::testing::Test {
protected:
    GpuQueue queue;
    Image gradient = picture_rows(download(overlay::gradient_cache().get_texture(queue)));
    Image scale = picture_rows(download(overlay::scale_cache().get_texture(queue)));
};

TEST_F(LegendPictures, TheStripFallsFromWhiteToBlack) {
    for (const std::size_t y : {151u, 152u, 1080u, 2007u, 2008u}) {
        const int level = int(std::lround(255.0 * double(2008 - y) / 1857.0));
        for (const std::size_t x : {163u, 200u, 222u}) {
            EXPECT_EQ(gradient.at(x, y, 0), decoded(level)) << x << ", " << y;
            EXPECT_EQ(gradient.at(x, y, 0), gradient.at(x, y, 2));
            EXPECT_EQ(gradient.at(x, y, 3), decoded(255));
        }
    }
    const std::pair<std::size_t, std::size_t> outside[] = {{162, 1000}, {223, 1000}, {200, 150}, {200, 2009}, {2000, 1000}};
    for (const auto& [x, y] : outside) EXPECT_EQ(gradient.at(x, y, 3), 0.0f) << x << ", " << y;
}

TEST_F(LegendPictures, ThePanelCarriesTicksAndRightAlignedLabels) {
    const auto white = [&](std::size_t x, std::size_t y) {
        return scale.at(x, y, 0) == decoded(255) && scale.at(x, y, 3) == decoded(255);
    };
    EXPECT_EQ(scale.at(60, 600, 0), decoded(127));
    EXPECT_EQ(scale.at(60, 600, 3), decoded(129));
    EXPECT_EQ(scale.at(0, 105, 3), 0.0f);  // a rounded corner
    EXPECT_EQ(scale.at(163, 600, 3), 0.0f);
    EXPECT_EQ(scale.at(60, 104, 3), 0.0f);
    EXPECT_EQ(scale.at(60, 2055, 3), 0.0f);
    for (const std::size_t top : {151u, 1096u, 1999u}) {
        EXPECT_TRUE(white(145, top) && white(162, top + 9)) << top;
        EXPECT_FALSE(white(150, top - 1) || white(150, top + 10)) << top;
    }
    // Each label spans 38 rows and ends at column 119.
    for (const std::size_t top : {148u, 1083u, 1974u}) {
        bool right_edge = false, beyond = false, above = false, below = false;
        for (std::size_t y = top; y < top + 38; ++y) {
            right_edge |= white(119, y);
            for (std::size_t x = 120; x < 145; ++x) beyond |= white(x, y);
        }
        for (std::size_t x = 20; x < 120; ++x) {
            above |= white(x, top - 1);
            below |= white(x, top + 38);
        }
        EXPECT_TRUE(right_edge) << top;
        EXPECT_FALSE(beyond || above || below) << top;
    }
}

}  // namespace
}  // namespace velotone
