/*
 * Pins down the arithmetic that turns a grain record and a frame size into kernel settings, with
 * no queue or texture involved. A canvas is first checked, then compared with the frame to give a
 * ratio, and that ratio feeds the resolution radii; the grain texture's size follows from the same
 * comparison. Generator options and the scan grain size are derived separately. Most expected
 * values are worked numbers, so a changed constant shows up here directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "stages/grain/grain_settings.h"

namespace velotone {
namespace {

using states::Grain;

TEST(GrainSettings, DefaultRecordGivesTheWorkedRadiiAndSizes) {
    const Grain grain;
    const float q = grain::canvas_ratio(grain.canvas_size, 1920, 1080);
    // The larger of the two side ratios counts: 3100 / 1080 is 2.870, while 5200 / 1920 is only
    // 2.708.
    EXPECT_NEAR(q, 3100.0f / 1080.0f, 1e-5f);
    EXPECT_NEAR(grain::film_grain_resolution_radius(grain, q), 0.4588f, 1e-4f);
    EXPECT_NEAR(grain::scan_grain_resolution_radius(grain, q), 0.9048f, 1e-4f);
}

TEST(GrainSettings, GrainTextureKeepsTheCanvasResolution) {
    struct Case {
        std::size_t width, height, grain_width, grain_height;
    };
    // The frame is scaled by the larger side ratio and fractions are dropped: 4096 * 3100 / 2160 =
    // 5878.5 gives 5878. For the upright frame the width decides, 5200 / 1080. The last frame
    // exceeds the canvas, so its grain texture is smaller than the frame.
    const Case cases[] = {
        {1920, 1080, 5511, 3100}, {3840, 2160, 5511, 3100}, {4096, 2160, 5878, 3100},
        {1080, 1920, 5200, 9244}, {8192, 4320, 5878, 3100},
    };
    const states::CanvasSize canvas;
    for (const Case& c : cases) {
        TextureDesc destination;
        destination.width = c.width;
        destination.height = c.height;
        destination.label = "frame";
        const TextureDesc desc = grain::grain_texture_desc(destination, canvas, {16384, 16384, 2048});
        EXPECT_EQ(desc.width, c.grain_width) << c.width << "x" << c.height;
        EXPECT_EQ(desc.height, c.grain_height) << c.width << "x" << c.height;
        EXPECT_EQ(desc.pixel_format, TextureDesc::PixelFormat::rgba16float);
        EXPECT_EQ(desc.mem_flags, 8u);
        EXPECT_EQ(desc.label, "frame");
    }
}

TEST(GrainSettings, GrainTextureIsCutToTheDeviceLimit) {
    TextureDesc destination;
    destination.width = 1920;
    destination.height = 1080;
    // Each side is cut on its own, so the texture becomes square although the frame is 16:9.
    const TextureDesc wide = grain::grain_texture_desc(destination, {52000, 3100}, {16384, 16384, 2048});
    EXPECT_EQ(wide.width, 16384u);
    EXPECT_EQ(wide.height, 16384u);  // 1080 * 52000 / 1920 = 29250, cut
    const TextureDesc small = grain::grain_texture_desc(destination, {5200, 3100}, {8192, 8192, 2048});
    EXPECT_EQ(small.width, 5511u);
    EXPECT_EQ(small.height, 3100u);
}

TEST(GrainSettings, CanvasSidesThatAreNotFinitePositiveTakeTheDefault) {
    // NaN compares false with everything, so a plain test for values at or below zero would let it
    // through.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const states::CanvasSize cases[] = {{0, 0}, {-5200, 3100}, {nan, inf}, {5200, -1}};
    for (const auto& canvas : cases) {
        const states::CanvasSize checked = grain::checked_canvas(canvas);
        EXPECT_GT(checked.width, 0.0f);
        EXPECT_GT(checked.height, 0.0f);
        EXPECT_TRUE(std::isfinite(checked.width) && std::isfinite(checked.height));
        Grain grain;
        // Follows the checked canvas through the ratio to the radius, where a zero or NaN side
        // would otherwise surface.
        const float r = grain::film_grain_resolution_radius(grain, grain::canvas_ratio(checked, 1920, 1080));
        EXPECT_TRUE(std::isfinite(r));
    }
    EXPECT_EQ(grain::checked_canvas({-5200, 3100}).width, 5200.0f);
    EXPECT_EQ(grain::checked_canvas({-5200, 3100}).height, 3100.0f);
    EXPECT_EQ(grain::checked_canvas({2000, 1000}).width, 2000.0f);
}

TEST(GrainSettings, GeneratorScaleIsClampedAndColourFollowsTheFlag) {
    struct Case {
        float scale;
        bool coloured;
        float color;
        float expected_scale, expected_color;
    };
    // Scale is held between 0.5 and 1.4. Colour is the slider over 100, but with the flag off the
    // slider is ignored: 20 gives 1, not 0.2.
    const Case cases[] = {
        {0.3f, true, 50, 0.5f, 0.5f},  {2.0f, true, 50, 1.4f, 0.5f}, {1.0f, true, 100, 1.0f, 1.0f},
        {1.0f, false, 20, 1.0f, 1.0f}, {1.0f, true, 0, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Grain grain;
        grain.scale.value = c.scale;
        grain.is_colored = c.coloured;
        grain.color.value = c.color;
        const FilmGrainOptions options = grain::derive_options(grain);
        EXPECT_FLOAT_EQ(options.scale, c.expected_scale);
        EXPECT_FLOAT_EQ(options.color, c.expected_color);
        EXPECT_EQ(options.int_a, 1);
        // Stays 1 even for the case with the colour flag off; only the colour value reflects that
        // flag.
        EXPECT_EQ(options.int_b, 1);
        EXPECT_FLOAT_EQ(options.cluster_size, 1.6f);
        EXPECT_FLOAT_EQ(options.rotation, 1.0f);
        EXPECT_FALSE(options.is_8bit);
    }
    Grain grain;
    // NaN passes through the clamp and is not replaced by either limit.
    grain.scale.value = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(grain::derive_options(grain).scale));
}

TEST(GrainSettings, PositiveFilmUsesTheSmallerRadiusFactor) {
    Grain grain;
    const float q = 2.0f;
    grain.resolution_type = 0;
    const float negative = grain::film_grain_resolution_radius(grain, q);
    grain.resolution_type = 1;
    // The canvas ratio cancels out, leaving 1.2 / 1.6 = 0.75. Only type 1 differs; type 2 shares
    // the radius of type 0.
    EXPECT_NEAR(grain::film_grain_resolution_radius(grain, q), negative * 1.2f / 1.6f, 1e-6f);
    grain.resolution_type = 2;
    EXPECT_FLOAT_EQ(grain::film_grain_resolution_radius(grain, q), negative);
    // Scan grain uses 1.87 for every type.
    const float scan = grain::scan_grain_resolution_radius(grain, q);
    grain.resolution_type = 0;
    EXPECT_FLOAT_EQ(grain::scan_grain_resolution_radius(grain, q), scan);
}

TEST(GrainSettings, ScanGrainSizeFollowsTheFrameAgainstHd) {
    struct Case {
        std::size_t width, height;
        float size;
    };
    // The 4096 by 2160 frame tells the sides apart: 2.4 * 4096 / 1920 = 5.12, whereas the height
    // would give 4.8.
    const Case cases[] = {{1920, 1080, 2.4f}, {3840, 2160, 4.8f}, {1280, 720, 1.6f}, {4096, 2160, 5.12f}};
    for (const Case& c : cases)
        EXPECT_NEAR(grain::scan_grain_size(Grain{}, c.width, c.height), c.size, 1e-5f) << c.width;
}

}  // namespace
}  // namespace velotone
