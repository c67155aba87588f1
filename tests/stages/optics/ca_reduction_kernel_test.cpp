#include "stages/optics/ca_reduction_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "stages/optics/saturation_average.h"
#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using testing::download;
using testing::GpuQueue;
using testing::Image;
using testing::images_near;
using testing::upload;

struct SettingsCase {
    float value, low;  // "details" value and the low bound of its output range
    float details, overlay_scale;
    std::size_t average_size;
};

class CAReductionSettings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(CAReductionSettings, FromDetails) {
    const SettingsCase& c = GetParam();
    states::CAReduction reduction;
    reduction.details.value = c.value;
    reduction.details.low = c.low;
    const auto s = CAReductionKernel::settings(reduction);
    EXPECT_FLOAT_EQ(s.details, c.details);
    EXPECT_FLOAT_EQ(s.overlay_scale, c.overlay_scale);
    EXPECT_EQ(s.average_size, c.average_size);
    EXPECT_FLOAT_EQ(s.amount, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, CAReductionSettings,
                         ::testing::Values(
                             // The record's own range, 0 to 6.
                             SettingsCase{50, 0, 3.0f, 0.75f, 3}, SettingsCase{0, 0, 0.0f, 0.0f, 1},
                             // A range from 1 to 6: 3.5 at the middle, 1 and 6 at the ends.
                             SettingsCase{50, 1, 3.5f, 0.875f, 3}, SettingsCase{0, 1, 1.0f, 0.25f, 2},
                             SettingsCase{100, 1, 6.0f, 1.5f, 4}));

struct SizeCase {
    std::size_t width, height, working_width, working_height;
};

class CAReductionWorkingSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(CAReductionWorkingSize, AtMostTheBasicSizeKeepingTheSourceFields) {
    const SizeCase& c = GetParam();
    GpuQueue queue;
    State state;
    state.input.ca_reduction.basic_size = 72.0f;  // a tenth of the default, for small textures
    CAReductionKernel kernel(queue, state, testing::blank(queue, c.width, c.height), nullptr, false, "");
    const TextureDesc desc = kernel.get_working_desc();
    EXPECT_EQ(desc.width, c.working_width);
    EXPECT_EQ(desc.height, c.working_height);
    EXPECT_EQ(desc.mem_flags, 1u);
    EXPECT_EQ(desc.pixel_format, TextureDesc::PixelFormat::rgba32float);
}

INSTANTIATE_TEST_SUITE_P(Cases, CAReductionWorkingSize,
                         ::testing::Values(SizeCase{192, 108, 128, 72}, SizeCase{384, 216, 128, 72},
                                           SizeCase{100, 72, 100, 72}, SizeCase{64, 40, 64, 40}));

// A neutral edge drawn by a lens that puts red a pixel further out and blue
// a pixel nearer, beside a red patch on grey.
Image fringed(std::size_t w, std::size_t h) {
    const auto scene = [&](float x, int c) {
        if (x < w / 2.0f) return x < w / 4.0f ? 0.9f : 0.05f;
        const bool patch = x > 0.6f * w && x < 0.9f * w;
        const float red[3] = {0.8f, 0.1f, 0.08f};
        return patch ? red[c] : 0.3f;
    };
    return Image::from(w, h, [&](std::size_t x, std::size_t, int c) {
        if (c == 3) return 1.0f;
        const float shift = c == 0 ? -1.2f : c == 2 ? 1.2f : 0.0f;
        // Four samples a pixel: anti-aliased edges.
        float sum = 0.0f;
        for (const float d : {0.125f, 0.375f, 0.625f, 0.875f}) sum += scene(float(x) + d + shift, c);
        return sum * 0.25f;
    });
}

float chroma(const Image& image, std::size_t x, std::size_t y) {
    const float r = image.at(x, y, 0), g = image.at(x, y, 1), b = image.at(x, y, 2);
    const float grey = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    return std::sqrt((r - grey) * (r - grey) + (g - grey) * (g - grey) + (b - grey) * (b - grey));
}

Image reduce(const GpuQueue& queue, const State& state, const Image& image) {
    auto destination = testing::blank(queue, image.width, image.height);
    CAReductionKernel kernel(queue, state, nullptr, nullptr, false, "");
    kernel.process(upload(queue, image), destination);
    return download(destination);
}

TEST(CAReductionKernel, NeutralsTheFringeAndKeepsColourAndLuminanceElsewhere) {
    GpuQueue queue;
    const std::size_t w = 96, h = 24;
    const Image image = fringed(w, h);
    State state;
    state.input.ca_reduction.amount.value = 100.0f;
    const Image out = reduce(queue, state, image);
    // The fringe around the white-black edge at x = 24 loses most of its colour.
    float before = 0.0f, after = 0.0f;
    for (std::size_t x = 20; x < 29; ++x) {
        before = std::max(before, chroma(image, x, 12));
        after = std::max(after, chroma(out, x, 12));
    }
    EXPECT_GT(before, 0.2f);
    EXPECT_LT(after, 0.5f * before);
    // Away from edges nothing changes: the white, the black, the grey and the
    // middle of the red patch.
    for (const std::size_t x : {4, 12, 36, 44, 52, 72, 76})
        for (int c = 0; c < 4; ++c) EXPECT_EQ(out.at(x, 12, c), image.at(x, 12, c)) << x;
    // The red patch keeps its colour up to its border.
    EXPECT_GT(chroma(out, 60, 12), 0.8f * chroma(image, 60, 12));
}

TEST(CAReductionKernel, UniformAndSmoothPicturesAreUntouchedAndARunNeedsASource) {
    GpuQueue queue;
    State state;
    state.input.ca_reduction.amount.value = 100.0f;
    const Image ramp = Image::from(40, 30, [](std::size_t x, std::size_t y, int c) {
        return c == 3 ? 1.0f : 0.2f + 0.01f * float(x) + 0.004f * float(y) + 0.1f * float(c);
    });
    EXPECT_TRUE(images_near(ramp, reduce(queue, state, ramp), 0.0f));
    CAReductionKernel without(queue, state, nullptr, testing::blank(queue, 4, 4), false, "");
    EXPECT_THROW(without.process(), std::runtime_error);
}

TEST(SaturationAverage, SmoothsColourAndKeepsLuminanceInPlace) {
    GpuQueue queue;
    Image image(9, 9, 0.4f);
    for (std::size_t y = 0; y < 9; ++y)
        for (std::size_t x = 0; x < 9; ++x) image.at(x, y, 3) = 1.0f;
    image.at(4, 4, 0) = 0.9f;  // a red speck on grey
    auto texture = upload(queue, image);
    SaturationAverage(queue, 1, 1, false, "").process(texture, texture);
    const Image out = download(texture);
    const auto luminance = [](const Image& i, std::size_t x, std::size_t y) {
        return 0.2126f * i.at(x, y, 0) + 0.7152f * i.at(x, y, 1) + 0.0722f * i.at(x, y, 2);
    };
    // Every pixel keeps its luminance (the intermediate pass is half float).
    for (std::size_t y = 0; y < 9; ++y)
        for (std::size_t x = 0; x < 9; ++x) ASSERT_NEAR(luminance(out, x, y), luminance(image, x, y), 2e-3f);
    // The speck's colour spreads over its 3 x 3 neighbourhood and weakens.
    EXPECT_LT(chroma(out, 4, 4), 0.5f * chroma(image, 4, 4));
    EXPECT_GT(chroma(out, 3, 3), 0.01f);
    EXPECT_NEAR(chroma(out, 0, 0), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace velotone
