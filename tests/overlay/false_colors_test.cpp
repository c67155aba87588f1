#include "overlay/false_colors_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "overlay/overlay_images.h"
#include "states/host_settings.h"
#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using testing::blank;
using testing::download;
using testing::GpuQueue;
using testing::Image;
using testing::upload;

// The zone table: the lowest IRE level of zones 2 to 16.
constexpr float zone_floors[] = {0, 4, 10, 18, 28, 38, 45, 52, 60, 70, 80, 90, 95, 100, 105};

// The signal whose level is `ire`: black at 0, white at 1.
float signal_at(float ire) { return ire / 100.0f; }

std::array<float, 3> palette_colour(std::size_t zone) {
    const math::float3& c = false_color_palette().at(zone);
    return {c[0], c[1], c[2]};
}

std::array<float, 3> pixel(const Image& image, std::size_t x, std::size_t y) {
    return {image.at(x, y, 0), image.at(x, y, 1), image.at(x, y, 2)};
}

TEST(FalseColorPalette, SixteenPackedColours) {
    ASSERT_EQ(false_color_palette().size(), 16u);
    const std::vector<float> flat = flatten_float3_list(false_color_palette());
    ASSERT_EQ(flat.size(), 48u);
    EXPECT_EQ(flat[0], 0.28f);
    EXPECT_EQ(flat[3], 0.16f);  // entry 2 starts right after entry 1
    EXPECT_EQ(flat[47], 0.05f);
    GpuQueue queue;
    FalseColorsKernel stage(queue, nullptr, nullptr);
    EXPECT_EQ(stage.get_palette()->get_length(), 192u);
    EXPECT_EQ(stage.get_palette_size(), 16);
}

// Every pixel of a ramp of grey levels (and of luma-matched colours) gets the
// colour of the zone its level falls in; the alpha stays.
TEST(FalseColors, EveryRampPixelTakesItsZoneColour) {
    GpuQueue queue;
    std::vector<std::pair<float, std::size_t>> levels;  // (IRE, zone)
    for (std::size_t zone = 0; zone < 16; ++zone) {
        const float low = zone == 0 ? -20.0f : zone_floors[zone - 1];
        const float high = zone == 15 ? 140.0f : zone_floors[zone];
        for (const float t : {0.02f, 0.5f, 0.98f}) levels.emplace_back(low + (high - low) * t, zone);
    }
    const std::size_t width = levels.size();
    // Row 0 grey; row 1 a colour of the same luma.
    const Image ramp = Image::from(width, 2, [&](std::size_t x, std::size_t y, int c) {
        const float v = signal_at(levels[x].first);
        if (c == 3) return 0.25f;
        if (y == 0) return v;
        return c == 0 ? v + 0.1f / 0.2126f * 0.7152f : c == 1 ? v - 0.1f : v;
    });
    auto destination = blank(queue, width, 2);
    FalseColorsKernel stage(queue, {false}, upload(queue, ramp), destination);
    stage.process();
    const Image out = download(destination);
    for (std::size_t x = 0; x < width; ++x)
        for (std::size_t y = 0; y < 2; ++y) {
            EXPECT_EQ(pixel(out, x, y), palette_colour(levels[x].second)) << levels[x].first << " IRE, row " << y;
            EXPECT_EQ(out.at(x, y, 3), 0.25f);
        }
}

TEST(FalseColors, NotANumberFallsBelowBlack) {
    GpuQueue queue;
    const Image picture(1, 1, std::nanf(""));
    auto destination = blank(queue, 1, 1);
    FalseColorsKernel(queue, {false}, upload(queue, picture), destination).process();
    EXPECT_EQ(pixel(download(destination), 0, 0), palette_colour(0));
}

TEST(FalseColors, VariantFlagsFollowTheHostSettings) {
    GpuQueue queue;
    const int32_t saved = HostSettings::overlay_variant();
    const std::pair<int32_t, std::pair<bool, bool>> cases[] = {
        {0, {false, false}}, {999, {true, false}}, {1000, {false, true}}};
    for (const auto& [variant, flags] : cases) {
        HostSettings::set_overlay_variant(variant);
        const FalseColorsKernel stage(queue, nullptr, nullptr);
        EXPECT_EQ(stage.get_options().variant_999, flags.first) << variant;
        EXPECT_EQ(stage.get_options().variant_1000, flags.second) << variant;
        EXPECT_EQ(stage.get_options().opacity, 1.0f);
    }
    HostSettings::set_overlay_variant(saved);
}

struct LegendCase {
    std::size_t width, height;
    int32_t size_index;
};

class FalseColorLegendTest : public ::testing::TestWithParam<LegendCase> {};

// With the scale on, the strip (x 163..222, y 151..2008 of the 3840 x 2160
// legend, from its top) shows the zones in order from the bottom up (where
// the ticks and labels sit is the legend test's).
TEST_P(FalseColorLegendTest, DrawsTheLegendAtTheFramesLeftEdge) {
    const LegendCase& c = GetParam();
    GpuQueue queue;
    auto frame = upload(queue, Image(c.width, c.height, 0.5f));
    EXPECT_EQ(overlay::size_index_for(frame), c.size_index);
    FalseColorsKernel stage(queue, frame, nullptr);
    stage.process(frame, frame);
    ASSERT_TRUE(stage.get_fitted_image());
    ASSERT_TRUE(stage.get_scale_overlay().get_fitted_image());
    EXPECT_EQ(stage.get_offset().x, stage.get_scale_overlay().get_offset().x);
    EXPECT_EQ(stage.get_offset().y, stage.get_scale_overlay().get_offset().y);
    const float s = std::min(float(c.width) / 3840.0f, float(c.height) / 2160.0f);
    const float ox = stage.get_offset().x, oy = stage.get_offset().y;
    EXPECT_EQ(ox, 0.0f);
    EXPECT_NEAR(oy, (float(c.height) - std::floor(2160.0f * s)) / 2.0f, 0.01f);
    const Image out = download(frame);
    // (lx, ly) in the legend picture, ly from its top, which is the frame's
    // top: the texture's last rows.
    const auto at = [&](float lx, float ly) {
        return pixel(out, std::size_t(ox + lx * s), std::size_t(oy + (2160.0f - ly) * s));
    };
    // Away from the legend the grey 0.5 (50 IRE) is in zone 8.
    EXPECT_EQ(pixel(out, c.width - 1, c.height / 2), palette_colour(7));
    // Sampled away from the strip's ends, which the fit blends with the
    // picture around them.
    EXPECT_EQ(at(192, 1985), palette_colour(0));  // strip bottom: below black
    EXPECT_EQ(at(192, 175), palette_colour(15));  // strip top: beyond 105 IRE
    EXPECT_EQ(at(192, 1110), palette_colour(7));  // strip middle, 49 IRE
    // The strip runs through every zone in order from bottom to top (the fit
    // may waver by one zone right at a boundary).
    std::size_t highest = 0;
    std::vector<bool> seen(16, false);
    for (float ly = 1985; ly >= 175; ly -= 1.0f / s) {
        const auto colour = at(192, ly);
        std::size_t zone = 0;
        while (zone < 16 && colour != palette_colour(zone)) ++zone;
        ASSERT_LT(zone, 16u) << "row " << ly;
        EXPECT_GE(zone + 1, highest) << "row " << ly;
        highest = std::max(highest, zone);
        seen[zone] = true;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 16);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FalseColorLegendTest,
                         ::testing::Values(LegendCase{1024, 576, 0}, LegendCase{1920, 1080, 1},
                                           LegendCase{4096, 2160, 1}, LegendCase{2048, 858, 1},
                                           LegendCase{1440, 1080, 1}, LegendCase{1000, 750, 0},
                                           LegendCase{8192, 1024, 2}));

// The chain is built anew for every frame; its legend fits come from the
// legend caches, so the frames of one size share them (that they are the
// fits of the whole pictures is the legend test's).
TEST(FalseColors, FramesOfOneSizeShareTheCachedLegendFits) {
    GpuQueue queue;
    const auto render = [&](std::size_t width, std::size_t height) {
        auto frame = upload(queue, Image(width, height, 0.5f));
        auto stage = std::make_shared<FalseColorsKernel>(queue, frame, nullptr);
        stage->process(frame, frame);
        return std::pair{stage, download(frame)};
    };
    const auto [first, first_picture] = render(1920, 1080);
    const auto [second, second_picture] = render(1920, 1080);
    ASSERT_TRUE(first->get_fitted_image());
    EXPECT_EQ(second->get_fitted_image(), first->get_fitted_image());
    EXPECT_EQ(second->get_scale_overlay().get_fitted_image(), first->get_scale_overlay().get_fitted_image());
    EXPECT_EQ(second_picture.pixels, first_picture.pixels);

    const auto [other, other_picture] = render(1440, 1080);
    EXPECT_NE(other->get_fitted_image(), first->get_fitted_image());
    for (auto* cache :
         std::initializer_list<overlay::image_cache*>{&overlay::gradient_cache(), &overlay::scale_cache()})
        EXPECT_LE(cache->fitted_size(), 4u);
    // A picture that is not the cache's own gets no fit from it.
    const auto stranger = upload(queue, Image(64, 36, 0.25f));
    EXPECT_FALSE(overlay::gradient_cache().get_fitted_texture(queue, stranger, 32, 18, 1, false, "").texture);
}

TEST(FalseColors, WithoutTheScaleOnlyTheZonePassRuns) {
    GpuQueue queue;
    const Image picture(1920, 1080, 0.5f);
    auto source = upload(queue, picture);
    auto destination = blank(queue, 1920, 1080);
    FalseColorsKernel stage(queue, {true}, source, nullptr);
    stage.set_options(FalseColorsKernel::Options{false});
    stage.process(source, destination);
    const Image out = download(destination);
    const std::pair<std::size_t, std::size_t> points[] = {{77, 540}, {96, 540}, {1900, 10}};
    for (const auto& [x, y] : points) EXPECT_EQ(pixel(out, x, y), palette_colour(7)) << x << ", " << y;
    // The source is left as it was.
    EXPECT_EQ(download(source).at(96, 540, 0), 0.5f);
}

}  // namespace
}  // namespace velotone
