#include "overlay/overlay_images.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cmath>
#include <fstream>
#include <opencv2/imgcodecs.hpp>

#include "gpu/device_cache.h"
#include "gpu/texture_holder.h"
#include "support/gpu_fixture.h"
#include "support/temp_dir.h"
#include "support/time_limit.h"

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

// The picture a texture of the cache stands for, in texture order (the
// frame's bottom row first): the cache's bicubic fit at the picture's own
// size, which is an exact copy, placed in a transparent picture.
Image picture_of(overlay::image_cache& cache, const void* queue, const std::shared_ptr<TextureHolder>& part) {
    const std::optional<overlay::Placement> placement = cache.placement_of(part);
    if (!placement) throw std::runtime_error("not a texture of the cache");
    const overlay::image_cache::Fit fit =
        cache.get_fitted_texture(queue, part, placement->picture_width, placement->picture_height, 1, false, "");
    const Image window = download(fit.texture);
    Image whole(placement->picture_width, placement->picture_height);
    for (std::size_t y = 0; y < window.height; ++y)
        for (std::size_t x = 0; x < window.width; ++x)
            for (int c = 0; c < 4; ++c) whole.at(fit.left + x, fit.bottom + y, c) = window.at(x, y, c);
    return whole;
}

TEST(OverlayImages, SizeClassesFollowTheDestinationWidth) {
    GpuQueue queue;
    const std::pair<std::size_t, int32_t> cases[] = {{640, 0}, {1024, 0}, {1025, 1}, {4096, 1}, {4097, 2}, {8192, 2}};
    for (const auto& [width, index] : cases) EXPECT_EQ(overlay::size_index_for(blank(queue, width, 2)), index) << width;
    EXPECT_EQ(overlay::size_index_for(nullptr), 0);
}

// Both legend pictures are 3840 x 2160; each row places the drawn box: the
// strip from (163, 151), the panel from (0, 105).
TEST(OverlayImages, TablesHoldOnePictureInThreeSizeClasses) {
    struct Table {
        const std::vector<overlay::image_entry>* rows;
        std::string name;
        uint32_t left, top;
    };
    const Table tables[] = {{&overlay::gradient_images(), "falsecolor_gradient", 163, 151},
                            {&overlay::scale_images(), "falsecolor_scale", 0, 105}};
    for (const Table& table : tables) {
        ASSERT_EQ(table.rows->size(), 3u);
        const char* suffixes[] = {"_1k", "_4k", "_8k"};
        for (int32_t i = 0; i < 3; ++i) {
            const overlay::image_entry& row = (*table.rows)[std::size_t(i)];
            EXPECT_EQ(row.size_index, i);
            EXPECT_EQ(row.name, table.name + suffixes[i]);
            EXPECT_EQ(row.data, table.rows->front().data);
            EXPECT_GT(row.length, 1000u);
            EXPECT_EQ(row.picture_width, 3840u);
            EXPECT_EQ(row.picture_height, 2160u);
            EXPECT_EQ(row.part_left, table.left);
            EXPECT_EQ(row.part_top, table.top);
        }
    }
}

// The queues of a device share one 8-bit texture of the strip, made on the
// device's resident queue; size classes and colour-space types have their
// own.
TEST(OverlayImages, DecodesOncePerDeviceAndSizeClass) {
    GpuQueue queue, other_queue;
    TestCache cache;
    const auto first = cache.get_texture(queue, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->get_width(), 60u);
    EXPECT_EQ(first->get_height(), 1858u);
    EXPECT_EQ(first->get_pixel_format(), TextureDesc::PixelFormat::rgba8uint);
    EXPECT_EQ(first->get_command_queue(), get_resident_command_queue(get_queue_device(queue)));
    // Rows 151 to 2008 from the picture's top are rows 151 to 2008 from its
    // bottom too.
    EXPECT_EQ(cache.placement_of(first), (overlay::Placement{3840, 2160, 163, 151}));
    EXPECT_EQ(cache.get_texture(queue, 1), first);
    EXPECT_EQ(cache.get_texture(other_queue, 1), first);
    const auto small = cache.get_texture(queue);
    EXPECT_NE(small, first);
    EXPECT_EQ(picture_of(cache, queue, first).pixels, picture_of(cache, other_queue, small).pixels);
    StreamSpace log_space;
    log_space.type = 30;
    EXPECT_NE(cache.get_texture(queue, 1, log_space), first);
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_FALSE(cache.get_texture(queue, 3));
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_FALSE(cache.placement_of(testing::blank(queue, 4, 4)));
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
    EXPECT_EQ(cache.placement_of(decoded), (overlay::Placement{5, 3, 0, 0}));  // drawn whole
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
    EXPECT_EQ(picture_of(cache, queue, texture).at(1, 1, 0), decoded(255));
    EXPECT_EQ(cache.get_texture_from_file(queue, 2, "/nonexistent.png", {}), texture);

    // What is no regular file is refused at once: a FIFO held the caller.
    const std::string fifo = dir.file("pipe.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_TRUE(velotone::testing::finishes_within(10, [&] {
        TestCache other;
        return !other.get_texture_from_file(queue, 2, fifo, {}) &&
               !other.get_texture_from_file(queue, 2, "/dev/zero", {});
    }));
}

// A texture holds the frame's bottom row first: a picture's top row lands
// at the top of the frame, on both ways in.
TEST(OverlayImages, PicturesStandUprightInTheFrame) {
    GpuQueue queue;
    TestCache cache;
    cv::Mat picture(3, 2, CV_8UC4, cv::Scalar(255, 0, 0, 255));  // blue (OpenCV order)
    picture.row(0).setTo(cv::Scalar(0, 0, 255, 255));            // a red top row
    velotone::testing::TempDir dir;
    const std::string path = dir.file("picture.png");
    ASSERT_TRUE(cv::imwrite(path, picture));
    for (const auto& texture : {cache.get_texture_from_buffer(queue, 0, png_bytes(picture), {}),
                                cache.get_texture_from_file(queue, 1, path, {})}) {
        ASSERT_TRUE(texture);
        const Image rows = picture_of(cache, queue, texture);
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
    Image gradient =
        picture_rows(picture_of(overlay::gradient_cache(), queue, overlay::gradient_cache().get_texture(queue)));
    Image scale = picture_rows(picture_of(overlay::scale_cache(), queue, overlay::scale_cache().get_texture(queue)));
};

// The strip's bytes fall from 255 at its top to 0 at its bottom and read as
// the zone scale's strip levels, 109.5 to -7.3 IRE (a byte b as the 10-bit
// video code 1023 b / 255 with black at 64 and white at 940); it is opaque.
TEST_F(LegendPictures, TheStripFallsFromWhiteToBlack) {
    for (const std::size_t y : {151u, 152u, 1080u, 2007u, 2008u}) {
        const int level = int(std::lround(255.0 * double(2008 - y) / 1857.0));
        const double video_code = 1023.0 * level / 255.0;
        for (const std::size_t x : {163u, 200u, 222u}) {
            EXPECT_NEAR(gradient.at(x, y, 0), (video_code - 64.0) / 876.0, 1e-6) << x << ", " << y;
            EXPECT_EQ(gradient.at(x, y, 0), gradient.at(x, y, 2));
            EXPECT_EQ(gradient.at(x, y, 3), 1.0f);
        }
    }
    const std::pair<std::size_t, std::size_t> outside[] = {
        {162, 1000}, {223, 1000}, {200, 150}, {200, 2009}, {2000, 1000}};
    for (const auto& [x, y] : outside) EXPECT_EQ(gradient.at(x, y, 3), 0.0f) << x << ", " << y;
}

// Where the ticks sit on the strip is the legend test's (false colours);
// here: three ticks 18 pixels wide and 10 rows high at the panel's right
// edge, each with a label 38 rows high beside it that ends at column 119.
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
    // Runs of rows whose pixel at column x passes `on`, as (first, last).
    const auto runs = [](auto&& on) {
        std::vector<std::pair<std::size_t, std::size_t>> found;
        for (std::size_t y = 0; y < 2160; ++y) {
            if (!on(y)) continue;
            if (!found.empty() && found.back().second + 1 == y)
                found.back().second = y;
            else
                found.emplace_back(y, y);
        }
        return found;
    };
    const auto ticks = runs([&](std::size_t y) { return white(150, y); });
    ASSERT_EQ(ticks.size(), 3u);
    for (const auto& [top, bottom] : ticks) {
        EXPECT_EQ(bottom - top + 1, 10u) << top;
        for (std::size_t y = top; y <= bottom; ++y) EXPECT_TRUE(white(145, y) && white(162, y) && !white(144, y));
    }
    const auto labels = runs([&](std::size_t y) {
        for (std::size_t x = 20; x < 145; ++x)
            if (white(x, y)) return true;
        return false;
    });
    ASSERT_EQ(labels.size(), 3u);
    for (const auto& [top, bottom] : labels) {
        bool right_edge = false, beyond = false;
        for (std::size_t y = top; y <= bottom; ++y) {
            right_edge |= white(119, y);
            for (std::size_t x = 120; x < 145; ++x) beyond |= white(x, y);
        }
        EXPECT_EQ(bottom - top + 1, 38u) << top;
        EXPECT_TRUE(right_edge && !beyond) << top;
    }
}

}  // namespace
}  // namespace velotone
