// The false-colour legend as a colourist reads it: the strip shows the
// zones, and every tick and label beside it sits where the strip holds the
// level it names; and the legend drawn from the cached parts of its
// pictures is the legend drawn from the whole pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "gpu/texture_holder.h"
#include "gpu/texture_input.h"
#include "overlay/false_colors_kernel.h"
#include "overlay/overlay_images.h"
#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using testing::download;
using testing::GpuQueue;
using testing::Image;
using testing::upload;

// The zone table: the lowest IRE value of zones 2 to 16.
constexpr double zone_floors[] = {0, 4, 10, 18, 28, 38, 45, 52, 60, 70, 80, 90, 95, 100, 105};

// The zone (0 to 15) of an IRE value, and whether a zone begins at it.
std::size_t zone_of(double ire) {
    return std::size_t(
        std::count_if(std::begin(zone_floors), std::end(zone_floors), [&](double f) { return f <= ire; }));
}
bool is_zone_floor(double ire) {
    return std::find(std::begin(zone_floors), std::end(zone_floors), ire) != std::end(zone_floors);
}

// The palette entry a pixel shows, or 16 for none.
std::size_t palette_index(const Image& image, std::size_t x, std::size_t y) {
    const auto& palette = false_color_palette();
    for (std::size_t i = 0; i < palette.size(); ++i)
        if (image.at(x, y, 0) == palette[i][0] && image.at(x, y, 1) == palette[i][1] &&
            image.at(x, y, 2) == palette[i][2])
            return i;
    return palette.size();
}

// The whole legend picture of a table row as a float texture: the row's
// drawn box, decoded (bytes b as b / 256) and read with the row's levels,
// placed in a transparent picture, upright in the frame.
std::shared_ptr<TextureHolder> whole_picture(const void* queue, const overlay::image_entry& row) {
    TextureInput input(queue, TextureDesc::PixelFormat::rgba32float);
    if (input.load_from_image(std::vector<uint8_t>(row.data, row.data + row.length)))
        throw std::runtime_error("the legend picture does not decode");
    const Image part = download(input.get_texture());  // the picture's rows from its top
    Image whole(row.picture_width, row.picture_height);
    for (std::size_t y = 0; y < part.height; ++y)
        for (std::size_t x = 0; x < part.width; ++x)
            for (int c = 0; c < 4; ++c) {
                const float byte = part.at(x, y, c) * 256.0f;
                whole.at(row.part_left + x, row.picture_height - 1 - (row.part_top + y), c) =
                    c == 3 ? byte * row.levels.alpha_gain : byte * row.levels.gain + row.levels.offset;
            }
    return upload(queue, whole);
}

// The stage draws from the parts of the pictures that its caches keep (8-bit,
// fitted by the part fit): the picture is bit for bit the one the whole
// float pictures give through the overlay kernel's own resample, around
// and over a varied picture, at sizes of every class and aspect.
TEST(FalseColorLegend, TheCachedPartsDrawTheWholePictures) {
    GpuQueue queue;
    const auto gradient = whole_picture(queue, overlay::gradient_images()[0]);
    const auto scale = whole_picture(queue, overlay::scale_images()[0]);
    const std::pair<std::size_t, std::size_t> sizes[] = {{1024, 576}, {1000, 750},  {1920, 1080},
                                                         {2048, 858}, {3840, 2160}, {8192, 1024}};
    for (const auto& [width, height] : sizes) {
        const Image picture = Image::from(width, height, [](std::size_t x, std::size_t y, int c) {
            return c == 3 ? 0.75f : float((x * 37 + y * 11 + std::size_t(c) * 5) % 110) / 100.0f;
        });
        auto frame = upload(queue, picture);
        FalseColorsKernel(queue, frame, nullptr).process(frame, frame);
        auto reference = upload(queue, picture);
        OverlayKernel(queue, reference, reference, gradient, {}, 1).process();
        FalseColorsKernel(queue, {false}, reference, reference).process();
        OverlayKernel(queue, reference, reference, scale, {}, 1).process();
        EXPECT_TRUE(download(frame).pixels == download(reference).pixels) << width << " x " << height;
    }
}

struct ClassCase {
    std::size_t width, height;
    int32_t size_index;
};

class LegendMarksTest : public ::testing::TestWithParam<ClassCase> {};

// Over black and over white, the strip's zone is sampled at every row that
// a tick or a label covers, if only in part (the rows whose fit reads the
// strip alone, two picture rows in from its ends): the "0" marks straddle
// the boundary where the black zone begins above the below-black one, the
// "50" marks lie in the 45-52 zone and the "109" marks in the top zone.
TEST_P(LegendMarksTest, EveryTickAndLabelSitsOnTheLevelItNames) {
    const ClassCase& c = GetParam();
    GpuQueue queue;
    const double s = std::min(double(c.width) / 3840.0, double(c.height) / 2160.0);
    for (const float behind : {0.0f, 1.0f}) {
        auto frame = upload(queue, Image::from(c.width, c.height, [&](std::size_t, std::size_t, int ch) {
                                return ch == 3 ? 1.0f : behind;
                            }));
        EXPECT_EQ(overlay::size_index_for(frame), c.size_index);
        FalseColorsKernel stage(queue, frame, nullptr);
        stage.process(frame, frame);
        const Image out = download(frame);
        const double ox = stage.get_offset().x, oy = stage.get_offset().y;
        // The destination column over picture column lx, and the picture row
        // (from its top) under destination row y (the frame's bottom row 0).
        const auto column = [&](double lx) { return std::size_t(ox + (lx + 0.5) * s); };
        const auto picture_row = [&](std::size_t y) { return 2159.0 - ((double(y) - oy + 0.5) / s - 0.5); };
        // A pixel the white of a mark covers, if only in part: the panel
        // over the coloured picture keeps every channel of some below 0.4.
        const auto white = [&](std::size_t x, std::size_t y) {
            return std::min({out.at(x, y, 0), out.at(x, y, 1), out.at(x, y, 2)}) > 0.45f;
        };
        // Runs of destination rows that pass `on`, from the picture's top
        // down; gaps of two rows (between a glyph's strokes) are bridged.
        const auto runs = [&](auto&& on) {
            std::vector<std::pair<std::size_t, std::size_t>> found;
            for (std::size_t y = c.height; y-- > 0;) {
                if (!on(y)) continue;
                if (!found.empty() && found.back().first <= y + 3)
                    found.back().first = y;
                else
                    found.emplace_back(y, y);
            }
            return found;
        };
        const auto ticks = runs([&](std::size_t y) { return white(column(154), y); });
        const auto labels = runs([&](std::size_t y) {
            for (std::size_t x = column(60); x <= column(119); ++x)
                if (white(x, y)) return true;
            return false;
        });
        ASSERT_EQ(ticks.size(), 3u) << "over " << behind;
        ASSERT_EQ(labels.size(), 3u) << "over " << behind;
        const double named[] = {109, 50, 0};
        for (std::size_t i = 0; i < 3; ++i) {
            const std::size_t zone = zone_of(named[i]);
            const std::set<std::size_t> expected =
                is_zone_floor(named[i]) ? std::set<std::size_t>{zone - 1, zone} : std::set<std::size_t>{zone};
            for (const auto& [mark, name] : {std::pair{ticks[i], "tick"}, std::pair{labels[i], "label"}}) {
                std::set<std::size_t> zones;
                for (std::size_t y = mark.first; y <= mark.second; ++y) {
                    const double row = picture_row(y);
                    if (row < 151 + 2 || row > 2008 - 2) continue;
                    zones.insert(palette_index(out, column(192), y));
                }
                EXPECT_EQ(zones, expected) << "the " << name << " of \"" << named[i] << "\" over " << behind
                                           << ", destination rows " << mark.first << " to " << mark.second;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SizeClasses, LegendMarksTest,
                         ::testing::Values(ClassCase{1024, 576, 0}, ClassCase{1000, 750, 0}, ClassCase{1920, 1080, 1},
                                           ClassCase{2048, 858, 1}, ClassCase{3840, 2160, 1}, ClassCase{8192, 1024, 2},
                                           ClassCase{4800, 2700, 2}));

}  // namespace
}  // namespace velotone
