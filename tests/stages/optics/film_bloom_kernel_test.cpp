#include "stages/optics/film_bloom_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "chain_light.h"
#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using testing::download;
using testing::GpuQueue;
using testing::Image;
using testing::images_near;
using testing::upload;

// A dark frame with a bright square lamp in the middle.
Image lamp(std::size_t size, float level) {
    Image image(size, size, 0.02f);
    for (std::size_t y = size / 2 - 3; y < size / 2 + 3; ++y)
        for (std::size_t x = size / 2 - 3; x < size / 2 + 3; ++x)
            for (int c = 0; c < 3; ++c) image.at(x, y, c) = level;
    for (std::size_t i = 0; i < size * size; ++i) image.pixels[4 * i + 3] = 1.0f;
    return image;
}

Image bloom(const GpuQueue& queue, const State& state, const Image& image,
            const std::shared_ptr<TextureHolder>& mask = nullptr) {
    auto destination = testing::blank(queue, image.width, image.height);
    FilmBloomKernel kernel(queue, state, nullptr, nullptr, false, "");
    if (mask) kernel.set_mask(mask);
    kernel.process(upload(queue, image), destination);
    return download(destination);
}

TEST(BloomSettings, Defaults) {
    const auto s = FilmBloomKernel::settings(states::Bloom{});
    EXPECT_FLOAT_EQ(s.diffusion, 0.7f);
    EXPECT_FLOAT_EQ(s.emitter.threshold, 0.6f);
    EXPECT_FLOAT_EQ(s.emitter.radius, 8.3999996f);
    EXPECT_FLOAT_EQ(s.emitter.brightness, 0.55f);
    EXPECT_FLOAT_EQ(s.emitter.inverse_mask_radius, 268.79999f);
    EXPECT_FLOAT_EQ(s.emitter.falloff, 0.3f);
    EXPECT_FLOAT_EQ(s.blur_radius, 25.2f);
    EXPECT_FLOAT_EQ(s.edges.details_radius, 0.5f);
    EXPECT_EQ(s.edges.edge_radius, 5.0f);
    EXPECT_EQ(s.edges.edge_width, 4.0f);
    EXPECT_EQ(s.edges.edge_strength, 2.0f);
    GpuQueue queue;
    EXPECT_FLOAT_EQ(EdgesDetector(queue, s.edges, nullptr, nullptr).get_blur_radius(), 8.5f);
    EXPECT_FLOAT_EQ(s.lights_mask_level, 1.0f);
    EXPECT_FLOAT_EQ(s.impact, 0.6f);
    EXPECT_FLOAT_EQ(s.saturation, 1.0f);
}

TEST(BloomSettings, ThresholdAndRadiiAtTheEndsOfTheirRanges) {
    states::Bloom bloom;
    bloom.bloom.thresholds.value = bloom.bloom.thresholds.max;
    bloom.bloom.diffusion_amount.value = 100.0f;
    auto s = FilmBloomKernel::settings(bloom);
    EXPECT_FLOAT_EQ(s.emitter.threshold, 0.5f);
    EXPECT_FLOAT_EQ(s.emitter.radius, 12.0f);
    EXPECT_FLOAT_EQ(s.emitter.inverse_mask_radius, 384.0f);
    EXPECT_FLOAT_EQ(s.blur_radius, 36.0f);
    bloom.bloom.thresholds.value = bloom.bloom.thresholds.min;
    EXPECT_FLOAT_EQ(FilmBloomKernel::settings(bloom).emitter.threshold, 1.0f);
    bloom.basic_size = -3.0f;
    EXPECT_EQ(FilmBloomKernel::settings(bloom).basic_size, 1080.0f);
}

TEST(FilmBloomKernel, WorkingCopyAndAFailingRunWithoutSource) {
    GpuQueue queue;
    State state;
    state.bloom_options.basic_size = 10.0f;
    FilmBloomKernel kernel(queue, state, testing::blank(queue, 40, 20), nullptr, false, "");
    const auto working = kernel.make_working_texture();
    EXPECT_EQ(working->get_width(), 20u);
    EXPECT_EQ(working->get_height(), 10u);
    FilmBloomKernel without(queue, state, nullptr, nullptr, false, "");
    EXPECT_EQ(without.make_working_texture(), nullptr);
    try {
        without.process();
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "get_encoder_size must be defined for kernel: kernel_box_average");
    }
}

TEST(FilmBloomKernel, UniformFramesBelowTheThresholdAreUnchanged) {
    GpuQueue queue;
    for (const float grey : {0.0f, 0.18f, 0.4f}) {
        Image image(32, 24, grey);
        for (std::size_t i = 0; i < 32 * 24; ++i) image.pixels[4 * i + 3] = 1.0f;
        EXPECT_TRUE(images_near(image, bloom(queue, State{}, image), 1e-6f)) << grey;
    }
}

// The glow falls off with the distance from the lamp; the mask view shows
// the bloom alone, and nothing is added outside the picture.
TEST(FilmBloomKernel, LampGlowsIntoItsSurroundings) {
    GpuQueue queue;
    State state;
    state.bloom_options.basic_size = 64.0f;
    const Image image = lamp(64, 6.0f);
    const Image out = bloom(queue, state, image);
    float previous = 1e9f;
    for (const std::size_t x : {36, 40, 44, 48}) {
        const float added = out.at(x, 32, 1) - image.at(x, 32, 1);
        EXPECT_GT(added, 0.0f) << x;
        EXPECT_LT(added, previous) << x;
        previous = added;
    }
    state.bloom_options.mask_view.mode = true;
    const Image view = bloom(queue, state, image);
    for (std::size_t y = 0; y < 64; y += 7)
        for (std::size_t x = 0; x < 64; x += 5)
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(
                    view.at(x, y, c),
                    testing::to_chain(testing::to_linear(out.at(x, y, c)) - testing::to_linear(image.at(x, y, c))),
                    2e-3f)
                    << x << ", " << y;
    state.bloom_options.mask_view.mode = false;
    EXPECT_TRUE(images_near(image, bloom(queue, state, image, upload(queue, Image(64, 64, 0.0f))), 0.0f));
}

// Threshold knee, inverse mask of the thresholded lights, brightness and
// the blend with the inverse mask, without blurs (radii 0). The threshold
// 0.6 is on the chain's encoded scale: T = 0.6^2.2 in linear light, the
// knee's half-width k = 0.3 T, the knee from T to T + 2k.
TEST(FilmBloomEmitterKernel, PassesInOrderWithoutBlur) {
    GpuQueue queue;
    const float t = testing::to_linear(0.6f), k = 0.3f * t;
    Image image(8, 4, 0.2f);
    image.at(2, 1, 0) = image.at(2, 1, 1) = image.at(2, 1, 2) = 1.6f;                             // far above the knee
    image.at(5, 2, 0) = image.at(5, 2, 1) = image.at(5, 2, 2) = testing::to_chain(t + 0.2f * k);  // in the knee
    image.at(6, 2, 0) = image.at(6, 2, 1) = image.at(6, 2, 2) = 0.6f;                             // at the threshold
    auto lights = testing::blank(queue, 8, 4, TextureDesc::PixelFormat::rgba16float);
    FilmBloomEmitterKernel::Options options{0.6f, 0.0f, 0.55f, 0.0f, 0.3f};
    FilmBloomEmitterKernel emitter(queue, options, nullptr, nullptr, false, "");
    auto source = upload(queue, image);
    emitter.process(source, lights);
    const Image out = download(lights);
    // Above the knee: e = Y - T - k, far beyond the lit level 0.02, so the
    // inverse mask 1 - saturate(e / 0.02) is 0.
    EXPECT_NEAR(out.at(2, 1, 0), 0.0f, 1e-3f);
    // In the knee: e = (0.2 k)^2 / 4k; inverse mask 1 - e / 0.02; times 2.5 x 0.55.
    const float e = 0.01f * k;
    EXPECT_NEAR(out.at(5, 2, 0), e * 1.375f * (1.0f - e / 0.02f), 1e-4f);
    EXPECT_EQ(out.at(6, 2, 0), 0.0f);  // at the threshold
    EXPECT_EQ(out.at(0, 0, 0), 0.0f);  // below it
    const auto mask = emitter.get_inverse_mask();
    emitter.process(source, lights);
    EXPECT_EQ(emitter.get_inverse_mask(), mask);  // same description: kept
    emitter.process(upload(queue, Image(4, 4, 0.1f)), testing::blank(queue, 4, 4));
    EXPECT_NE(emitter.get_inverse_mask(), mask);
}

}  // namespace
}  // namespace velotone
