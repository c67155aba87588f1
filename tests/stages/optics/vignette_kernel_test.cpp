/*
 * Checks the vignette stage from its options to its pixels. First the options record is turned
 * into plain numbers by a static function and compared case by case. Then setup is run against a
 * recording encoder to see what gets bound for a given source. The remaining tests process real
 * frames in place, with one texture as both source and destination, and compare the result with
 * the falloff formula or with the symmetry of the shape.
 */
#include "stages/optics/vignette_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "stages/optics/vignette_kernel_arguments.h"
#include "support/gpu_fixture.h"
#include "support/recording_encoder.h"

namespace velotone {
namespace {

using testing::download;
using testing::GpuQueue;
using testing::Image;
using testing::upload;
namespace vignette = args::vignette_kernel;

// The expected numbers follow the change by position: inner and outer radius, exposure, ratio,
// opacity. The change is a plain function pointer, so its lambda cannot capture.
struct ArgumentCase {
    const char* name;
    void (*change)(states::Vignette&);
    float inner, outer, exposure, ratio, opacity;
};

class VignetteArguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(VignetteArguments, FromTheRecord) {
    const ArgumentCase& c = GetParam();
    states::Vignette vignette;
    // Exposure and opacity are moved off their defaults before the change runs, so a case that
    // overrides them can be told from one that passes them through. Opacity is a percentage: 40
    // becomes 0.4.
    vignette.exposure.value = 0.75f;
    vignette.opacity.value = 40.0f;
    c.change(vignette);
    const auto a = VignetteKernel::arguments(vignette);
    EXPECT_FLOAT_EQ(a.inner_radius, c.inner);
    EXPECT_FLOAT_EQ(a.outer_radius, c.outer);
    EXPECT_FLOAT_EQ(a.exposure, c.exposure);
    EXPECT_FLOAT_EQ(a.ratio, c.ratio);
    EXPECT_FLOAT_EQ(a.opacity, c.opacity);
}

// The first case replaces the whole record and so drops the values set beforehand. Without a
// feather the radii stay slightly apart, 0.4999 and 0.501, which keeps the smoothstep from
// dividing by zero. The mask view and a drag both force that hard edge, an exposure of -3 and full
// opacity, whatever the record says. Ratios of -100 and 100 map to -1 and 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, VignetteArguments,
    ::testing::Values(
        ArgumentCase{"Defaults", [](states::Vignette& v) { v = states::Vignette{}; }, -0.5f, 1.5f, -0.25f, 0.0f, 1.0f},
        ArgumentCase{"NoTransition", [](states::Vignette& v) { v.gradient.feather.value = 0.0f; }, 0.4999f, 0.501f,
                     0.75f, 0.0f, 0.4f},
        ArgumentCase{"MaskView", [](states::Vignette& v) { v.mask_view.mode = true; }, 0.4999f, 0.501f, -3.0f, 0.0f,
                     1.0f},
        ArgumentCase{"Dragged", [](states::Vignette& v) { v.position.in_progress = true; }, 0.4999f, 0.501f, -3.0f,
                     0.0f, 1.0f},
        ArgumentCase{"RatioLow", [](states::Vignette& v) { v.ratio.value = -100.0f; }, -0.5f, 1.5f, 0.75f, -1.0f, 0.4f},
        ArgumentCase{"RatioHigh", [](states::Vignette& v) { v.ratio.value = 100.0f; }, -0.5f, 1.5f, 0.75f, 1.0f, 0.4f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VignetteKernel, BindsCentreRadiiOptionsWidthAndTheWholeFrameViewport) {
    GpuQueue queue;
    State state;
    // The position runs from -1 to 1 on each axis and is bound as a fraction of the frame: (0.5 +
    // 1) / 2 = 0.75 and (-1 + 1) / 2 = 0.
    state.vignette_options.position.coord = {0.5f, -1.0f};
    // Only setup is called, so no destination is needed. The source is wider than it is high,
    // which makes a mix-up of the two show in the bound width of 24.
    VignetteKernel kernel(queue, state, testing::blank(queue, 24, 6), nullptr, false, "");
    testing::RecordingEncoder encoder;
    kernel.setup(encoder);
    EXPECT_EQ(encoder.floats(vignette::centre.index), (std::vector<float>{0.75f, 0.0f}));
    EXPECT_EQ(encoder.floats(vignette::inner_radius.index), (std::vector<float>{-0.5f}));
    EXPECT_EQ(encoder.floats(vignette::outer_radius.index), (std::vector<float>{1.5f}));
    for (const auto option : {vignette::option_a, vignette::option_b, vignette::option_c, vignette::option_d})
        EXPECT_EQ(encoder.ints(option.index), (std::vector<int32_t>{0}));
    EXPECT_EQ(encoder.ints(vignette::source_width.index), (std::vector<int32_t>{24}));
    EXPECT_EQ(encoder.floats(vignette::viewport_first.index), (std::vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(encoder.floats(vignette::viewport_second.index), (std::vector<float>{1.0f, 1.0f}));
}

// stops = exposure * smoothstep(inner, outer, d), d = 0 at the centre and 1
// at the corners of a centred frame; linear light is scaled by 2^stops mixed
// in by the opacity, so the chain's encoded values by (2^stops)^(1 / 2.2);
// alpha kept.
TEST(VignetteKernel, DefaultsDarkenTheCornersMoreThanTheCentre) {
    GpuQueue queue;
    const std::size_t w = 33, h = 33;  // odd: a pixel sits on the centre
    auto texture = upload(queue, Image(w, h, 0.5f));
    State state;
    VignetteKernel kernel(queue, state, texture, texture, false, "");
    kernel.process();
    const Image out = download(texture);
    // The default radii are -0.5 and 1.5, hence (d + 0.5) / 2. The centre is darkened as well: d =
    // 0 gives t = 0.25, a smoothstep of 0.15625 and a gain of about 0.988.
    const auto gain = [](float d) {
        const float t = std::clamp((d + 0.5f) / 2.0f, 0.0f, 1.0f);
        return std::pow(std::exp2(-0.25f * t * t * (3.0f - 2.0f * t)), 1.0f / 2.2f);
    };
    // The corner pixel's centre is 16 pixels from the middle on both axes, out of 33. Divided by
    // the half diagonal this gives 32 / 33, about 0.97 and not quite 1, because the centre of a
    // pixel lies half a pixel inside the frame.
    const float corner = std::sqrt(2.0f) * (16.0f / 33.0f) / (0.5f * std::sqrt(2.0f));
    EXPECT_NEAR(out.at(16, 16, 0), 0.5f * gain(0.0f), 5e-5f);
    EXPECT_NEAR(out.at(0, 0, 1), 0.5f * gain(corner), 5e-5f);
    EXPECT_NEAR(out.at(32, 32, 2), 0.5f * gain(corner), 5e-5f);
    EXPECT_EQ(out.at(0, 0, 3), 0.5f);

    // At zero opacity the exposure is still set, yet nothing of it may reach the picture, so the
    // comparison is exact.
    state.vignette_options.opacity.value = 0.0f;
    auto untouched = upload(queue, Image::pattern(w, h));
    VignetteKernel(queue, state, untouched, untouched, false, "").process();
    EXPECT_TRUE(testing::images_near(Image::pattern(w, h), download(untouched), 0.0f));
}

TEST(VignetteKernel, RatioStretchesTheShape) {
    GpuQueue queue;
    State state;
    state.vignette_options.exposure.value = -2.0f;
    state.vignette_options.gradient.size.value = 30.0f;
    state.vignette_options.gradient.feather.value = 10.0f;
    // Changes only the ratio in the shared state, so the three runs differ in nothing else. The
    // frame is white and square, and the two pixels read mirror each other across the diagonal; a
    // round shape must therefore give them equal values.
    const auto run = [&](float ratio) {
        state.vignette_options.ratio.value = ratio;
        auto texture = upload(queue, Image(40, 40, 1.0f));
        VignetteKernel(queue, state, texture, texture, false, "").process();
        const Image out = download(texture);
        return std::pair{out.at(35, 20, 0), out.at(20, 35, 0)};  // right and bottom of the centre
    };
    const auto [round_x, round_y] = run(0.0f);
    EXPECT_FLOAT_EQ(round_x, round_y);
    const auto [wide_x, wide_y] = run(-100.0f);  // wider: the sides darken less than the bottom
    EXPECT_GT(wide_x, wide_y);
    // The opposite sign turns the relation round: the shape is now narrow, and the side pixel
    // comes out darker than the one below the centre.
    const auto [tall_x, tall_y] = run(100.0f);
    EXPECT_LT(tall_x, tall_y);
}

}  // namespace
}  // namespace velotone
