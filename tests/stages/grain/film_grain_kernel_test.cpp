/*
 * Exercises the film grain stage at three depths: the arguments its generator and resampler bind,
 * the pixels the whole stage puts out, and the number of kernels it dispatches. Binding tests call
 * setup on a recording encoder and run no kernel. Picture tests mostly go through render, which
 * uploads, runs a new stage and downloads. Since each run draws a new random value, grain is
 * judged by mean, deviation and correlation; exact equality is kept for what grain must not touch,
 * such as alpha, masked areas and the resolution pass.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gpu/channels.h"
#include "gpu/cpu/device.h"
#include "gpu/kernels/fast_blur.h"
#include "gpu/kernels/unary_kernel.h"
#include "stages/grain/film_grain_arguments.h"
#include "stages/grain/film_grain_kernel.h"
#include "stages/grain/tone_cases.h"
#include "stages/optics/effect_pictures.h"
#include "support/recording_encoder.h"

namespace velotone {
namespace {

using testing::GpuQueue;
using testing::Image;
using testing::RecordingEncoder;
namespace gen = args::film_grain::generator;
namespace resampler = args::film_grain::resampler;

// A render State whose grain canvas is three times the frame, so that the
// grain texture stays small.
State grain_state(std::size_t width, std::size_t height) {
    State state;
    // Both sides use the same factor, so the canvas ratio is 3 for any frame shape. With the
    // default canvas of 5200 by 3100, a 192 by 192 frame would need a 5200 by 5200 grain texture.
    state.grain_options.canvas_size = {float(3 * width), float(3 * height)};
    return state;
}

// Builds a new stage on each call, so two renders have only the queue in common. The textures go
// to process, not to the constructor, and the destination takes the picture's size.
Image render(const GpuQueue& queue, const State& state, const Image& picture,
             const std::shared_ptr<TextureHolder>& mask = nullptr) {
    auto source = testing::upload(queue, picture);
    auto destination = testing::blank(queue, picture.width, picture.height);
    FilmGrainKernel stage(queue, state, nullptr, nullptr, true, testing::kernel_library());
    // As the chain's mask observer hands it on: through the mix-in.
    static_cast<OverscanMask&>(stage).set_mask(mask);
    stage.process(source, destination);
    return testing::download(destination);
}

// A running total for the queue, so callers compare its value before and after the call they
// measure.
uint64_t dispatches(const GpuQueue& queue) { return cpu::queue_from_handle(queue.get())->dispatch_count(); }

TEST(FilmGrainKernel, GeneratorBindsItsOptionsAndANewRandomValue) {
    GpuQueue queue;
    auto texture = testing::blank(queue, 4, 4);
    FilmGrainGenerator generator(queue, grain::derive_options(states::Grain{}), texture, texture, true,
                                 testing::kernel_library());
    EXPECT_EQ(generator.get_name(), "kernel_film_grain_generator");
    // Both encoders record the same generator, so a value that differs between them was drawn by
    // setup, not by the constructor.
    RecordingEncoder first, second;
    generator.setup(first);
    generator.setup(second);
    EXPECT_EQ(first.ints(gen::clustered.index)[0], 1);
    EXPECT_FLOAT_EQ(first.floats(gen::cluster_size.index)[0], 1.6f);
    EXPECT_FLOAT_EQ(first.floats(gen::scale.index)[0], 1.0f);
    EXPECT_EQ(first.ints(gen::coloured.index)[0], 1);
    EXPECT_FLOAT_EQ(first.floats(gen::color.index)[0], 0.5f);
    EXPECT_FLOAT_EQ(first.floats(gen::rotation.index)[0], 1.0f);
    for (const RecordingEncoder* e : {&first, &second}) {
        EXPECT_GE(e->floats(gen::random.index)[0], 0.0f);
        EXPECT_LT(e->floats(gen::random.index)[0], 1.0f);
    }
    EXPECT_NE(first.floats(gen::random.index)[0], second.floats(gen::random.index)[0]);
    // The kernel name follows is_8bit in the options; the textures are the same ones as above.
    FilmGrainOptions eight_bit;
    eight_bit.is_8bit = true;
    EXPECT_EQ(FilmGrainGenerator(queue, eight_bit, texture, texture, true, testing::kernel_library()).get_name(),
              "kernel_film_grain_generator_8bit");
}

TEST(FilmGrainKernel, ResamplerBindsTheMappedAmountsAndAMask) {
    GpuQueue queue;
    auto source = testing::blank(queue, 8, 8), destination = testing::blank(queue, 8, 8);
    auto grain = testing::blank(queue, 16, 16), mask = testing::blank(queue, 8, 8);
    const State state;
    impl::FilmGrainKernelImpl without_mask(queue, state, false, source, destination, grain, nullptr, true,
                                           testing::kernel_library());
    EXPECT_EQ(without_mask.get_name(), "kernel_film_grain_resampler");
    RecordingEncoder e;
    without_mask.setup(e);
    // The source slot receives the destination: the resolution pass has by then written the
    // picture there, and grain is laid over it in place. Binding the stage's source instead would
    // lose that pass.
    EXPECT_EQ(e.texture(resampler::source.index), destination);
    EXPECT_EQ(e.texture(resampler::destination.index), destination);
    EXPECT_EQ(e.texture(resampler::grain.index), grain);
    EXPECT_FLOAT_EQ(e.floats(resampler::scale.index)[0], 1.0f);
    EXPECT_NEAR(e.floats(resampler::amount.index)[0], 0.3408f, 1e-5f);
    EXPECT_NEAR(e.floats(resampler::shadows.index)[0], 0.57f, 1e-5f);
    EXPECT_NEAR(e.floats(resampler::midtones.index)[0], 0.7775f, 1e-5f);
    EXPECT_NEAR(e.floats(resampler::highlights.index)[0], 0.57f, 1e-5f);
    // With no mask given, a single pixel of 1.0 fills the slot, which keeps grain everywhere. The
    // ASSERT ends the test before the next lines would dereference a null texture.
    ASSERT_TRUE(e.texture(resampler::mask.index));
    EXPECT_EQ(e.texture(resampler::mask.index)->get_width(), 1u);
    EXPECT_EQ(e.texture(resampler::mask.index)->get_height(), 1u);
    EXPECT_TRUE(testing::images_near(Image(1, 1, 1.0f), testing::download(e.texture(resampler::mask.index)), 0.0f));

    // Two things change here: the third argument picks the 8-bit kernel, and the given mask is
    // bound itself in place of the single pixel.
    impl::FilmGrainKernelImpl with_mask(queue, state, true, source, destination, grain, mask, true,
                                        testing::kernel_library());
    EXPECT_EQ(with_mask.get_name(), "kernel_film_grain_resampler_8bit");
    RecordingEncoder m;
    with_mask.setup(m);
    EXPECT_EQ(m.texture(resampler::mask.index), mask);
}

TEST(FilmGrainKernel, GrainOverFlatGreyHasZeroMeanAndChangesEveryFrame) {
    GpuQueue queue;
    const Image grey = testing::flat(192, 192, 0.5f);
    const State state = grain_state(192, 192);
    const Image first = render(queue, state, grey), second = render(queue, state, grey);
    for (int c = 0; c < 3; ++c) {
        const testing::Moments m = testing::moments(first, c);
        EXPECT_GT(m.deviation, 0.002) << c;
        // The tolerance scales with the grain: a deviation of 0.02 lets the mean move by 0.002.
        // Grain may roughen the picture but not brighten or darken it.
        EXPECT_LT(std::fabs(m.mean - 0.5), 0.1 * m.deviation) << c;
    }
    const testing::Moments alpha = testing::moments(first, 3);
    // Alpha is compared exactly, because grain must leave it as it was.
    EXPECT_EQ(alpha.mean, 1.0);
    EXPECT_EQ(alpha.deviation, 0.0);
    EXPECT_LT(std::fabs(testing::correlation(first, 1, second, 1)), 0.2);
}

TEST(FilmGrainKernel, GrainIsWeightedByTone) {
    GpuQueue queue;
    const auto run = [&](const State& state, const Image& picture) { return render(queue, state, picture); };
    // The size has to match the 240 by 160 picture that the shared check builds, or the canvas
    // would no longer be three times the frame.
    testing::expect_grain_follows_tone(run, grain_state(240, 160));
}

TEST(FilmGrainKernel, AmountScalesTheGrain) {
    GpuQueue queue;
    // Flat grey has no detail of its own, so the deviation measured below is that of the grain
    // alone.
    const Image grey = testing::flat(160, 160, 0.5f);
    // The second state is a copy of the first, so the amount set next is their only difference.
    State weak = grain_state(160, 160), strong = weak;
    strong.grain_options.amount.value = 100;
    const double ratio = testing::moments(render(queue, strong, grey), 0).deviation /
                         testing::moments(render(queue, weak, grey), 0).deviation;
    // map_param_quadratic: 1.0 at 100, 0.3408 at 20.
    EXPECT_NEAR(ratio, 1.0 / 0.3408, 0.4);
}

// The Size slider over a frame whose canvas is three times larger (an HD
// frame's is 2.87 times): the grain's correlation with its neighbour grows
// with every step, and its strength follows Size without a jump.
TEST(FilmGrainKernel, GrainGrowsWithSizeWithoutSteps) {
    GpuQueue queue;
    const std::size_t n = 256;
    const Image grey = testing::flat(n, n, 0.5f);
    const auto grain_at = [&](float size) {
        State state = grain_state(n, n);
        // The derived options hold scale to at most 1.4, so from size 4 on the growth has to come
        // from elsewhere in the stage. The sweep checks that it goes on past that limit.
        state.grain_options.scale.value = size;
        return render(queue, state, grey);
    };
    // No correlation is below -1, so the first size merely sets the starting point; each later one
    // must beat its predecessor by more than 0.02.
    double previous = -1.0;
    for (float size : {1.0f, 4.0f, 8.0f, 12.0f, 16.0f, 24.0f, 32.0f, 48.0f}) {
        const double lag = testing::lag_correlation(grain_at(size), 1, 1);
        EXPECT_GT(lag, previous + 0.02) << size;
        previous = lag;
    }
    // Each size from 7 to 12 is compared with the one just below it, so a slow drift passes, but a
    // change of more than 6 percent in a single step fails.
    double deviation = testing::moments(grain_at(6.0f), 1).deviation;
    for (float size = 7.0f; size <= 12.0f; ++size) {
        const double next = testing::moments(grain_at(size), 1).deviation;
        EXPECT_NEAR(next / deviation, 1.0, 0.06) << size;
        deviation = next;
    }
}

// Chroma is the colour amount: 0 lays the same grain on every channel, 100
// three independent ones (channel correlation 1 - chroma / 100), always with
// the same strength in every channel.
TEST(FilmGrainKernel, ChromaRunsFromGreyToIndependentChannels) {
    GpuQueue queue;
    const Image grey = testing::flat(192, 192, 0.5f);
    for (float chroma : {0.0f, 25.0f, 50.0f, 75.0f, 100.0f}) {
        State state = grain_state(192, 192);
        state.grain_options.color.value = chroma;
        const Image out = render(queue, state, grey);
        // A chroma of 25, for example, should leave neighbouring channels correlated by 0.75.
        const double expected = 1.0 - chroma / 100.0;
        EXPECT_NEAR(testing::correlation(out, 0, out, 1), expected, 0.05) << chroma;
        EXPECT_NEAR(testing::correlation(out, 1, out, 2), expected, 0.05) << chroma;
        // Green is the yardstick for the other two channels. Mixing that weakened some channels
        // more than others would tint the grain and show up here, even with the right correlation.
        const double green = testing::moments(out, 1).deviation;
        EXPECT_NEAR(testing::moments(out, 0).deviation / green, 1.0, 0.05) << chroma;
        EXPECT_NEAR(testing::moments(out, 2).deviation / green, 1.0, 0.05) << chroma;
    }
}

TEST(FilmGrainKernel, MaskKeepsGrainInsideThePicture) {
    GpuQueue queue;
    // With w at 128, the mask's colour channels hold 1 in columns 0 to 63 and 0 beyond, while its
    // alpha is 1 everywhere. Reading the mask's alpha instead of its colour would therefore put
    // grain on both halves.
    const std::size_t w = 128, h = 64;
    // Picture on the left half only.
    auto mask = testing::upload(
        queue, Image::from(w, h, [w](std::size_t x, std::size_t, int c) { return c == 3 || x < w / 2 ? 1.0f : 0.0f; }));
    const Image out = render(queue, grain_state(w, h), testing::flat(w, h, 0.5f), mask);
    // Columns 62 to 66 are left out of both measurements, so that any interpolation at the mask's
    // edge cannot sway them.
    EXPECT_GT(testing::moments(out, 0, [w](std::size_t x, std::size_t) { return x < w / 2 - 2; }).deviation, 0.002);
    // An exact zero, not a tolerance: where the mask is 0, no trace of grain may remain.
    EXPECT_EQ(testing::moments(out, 0, [w](std::size_t x, std::size_t) { return x > w / 2 + 2; }).deviation, 0.0);
}

// Under a mask of zeros the stage's output is its resolution pass alone:
// the optical-resolution pass for negative film, the fast blur otherwise,
// with the radius of the record; a zero radius copies.
TEST(FilmGrainKernel, ResolutionPassFollowsTheResolutionType) {
    GpuQueue queue;
    const std::size_t w = 96, h = 64;
    const Image picture = Image::pattern(w, h);
    auto source = testing::upload(queue, picture);
    // Used as the mask, so that the grain vanishes and the resolution pass can be compared on its
    // own.
    auto nothing = testing::blank(queue, w, h);
    for (uint32_t type : {0u, 1u, 2u}) {
        State state = grain_state(w, h);
        state.grain_options.resolution_type = type;
        state.grain_options.amount.value = 100;  // a radius well above 1
        FilmGrainKernel stage(queue, state, source, testing::blank(queue, w, h), true, testing::kernel_library());
        stage.set_mask(nothing);
        // The radius is read from the stage and handed to the reference pass below, so this test
        // does not depend on the formula behind it. A radius near 0 would make blur and copy look
        // alike, hence the ASSERT.
        const float radius = stage.get_resolution_radius();
        ASSERT_GT(radius, 1.0f);
        stage.process();
        auto expected = testing::blank(queue, w, h);
        if (type == 0) {
            OpticalResolution(queue, ChannelsTransform{}, 0, radius, true, testing::kernel_library())
                .process(source, expected);
        } else {
            FastBlur(queue, nullptr, nullptr, FastBlur::Mode::gaussian, true, radius, testing::kernel_library())
                .process(source, expected);
        }
        // Zero tolerance works because the reference runs the same pass with the same radius on
        // the same source.
        EXPECT_TRUE(testing::images_near(testing::download(expected), testing::download(stage.get_destination()), 0.0f))
            << type;
    }
    // Resolution factor at the slider end that maps to 0.
    State state = grain_state(w, h);
    // The low bound is what the slider's minimum maps to, so setting both gives a radius of
    // exactly 0.
    state.grain_options.resolution_factor.low = 0.0f;
    state.grain_options.resolution_factor.value = state.grain_options.resolution_factor.min;
    FilmGrainKernel stage(queue, state, source, testing::blank(queue, w, h), true, testing::kernel_library());
    stage.set_mask(nothing);
    EXPECT_EQ(stage.get_resolution_radius(), 0.0f);
    // Taken after the uploads, so the difference covers process alone. The copy cannot be skipped
    // at radius 0, because the resampler works on the destination and would find no picture there.
    // The generator runs even under a mask of zeros.
    const uint64_t before = dispatches(queue);
    stage.process();
    EXPECT_EQ(dispatches(queue) - before, 3u) << "copy, generator, resampler";
    EXPECT_TRUE(testing::images_near(picture, testing::download(stage.get_destination()), 0.0f));
}

TEST(FilmGrainKernel, WithoutSourceOrDestinationNothingHappens) {
    GpuQueue queue;
    const Image picture = Image::pattern(16, 16);
    // The destination starts with a pattern instead of blank, so that any write to it would show.
    auto destination = testing::upload(queue, picture);
    FilmGrainKernel stage(queue, grain_state(16, 16), nullptr, destination, true, testing::kernel_library());
    const uint64_t before = dispatches(queue);
    stage.process();
    EXPECT_EQ(dispatches(queue), before);
    EXPECT_TRUE(testing::images_near(picture, testing::download(destination), 0.0f));
}

TEST(FilmGrainKernel, SetStateDerivesAgainAndKeepsTheCanvas) {
    GpuQueue queue;
    State state;
    // Neither side is usable, so the stage falls back to the default canvas of 5200 by 3100.
    state.grain_options.canvas_size = {0.0f, -3.0f};
    FilmGrainKernel stage(queue, state, nullptr, nullptr, true, testing::kernel_library());
    EXPECT_EQ(stage.get_canvas_size().width, 5200.0f);
    EXPECT_EQ(stage.get_canvas_size().height, 3100.0f);
    // This canvas is valid, yet set_state must ignore it. The scale changes in the same call and
    // arrives clamped from 3 to 1.4, which proves that the other options were derived again.
    state.grain_options.canvas_size = {100.0f, 100.0f};
    state.grain_options.scale.value = 3.0f;
    stage.set_state(state);
    EXPECT_EQ(stage.get_canvas_size().width, 5200.0f);
    EXPECT_FLOAT_EQ(stage.get_options().scale, 1.4f);
}

// The 8-bit grain texture round: generator and resampler in their 8-bit
// forms give grain like the float ones.
TEST(FilmGrainKernel, EightBitKernelsMatchTheFloatOnes) {
    GpuQueue queue;
    const std::size_t w = 160, h = 160;
    const Image grey = testing::flat(w, h, 0.5f);
    const State state;
    // Indexed by the flag: 0 holds the float result, 1 the 8-bit one.
    double deviation[2];
    for (bool eight_bit : {false, true}) {
        auto picture = testing::upload(queue, grey);
        auto grain =
            testing::blank(queue, 3 * w, 3 * h,
                           eight_bit ? TextureDesc::PixelFormat::rgba8uint : TextureDesc::PixelFormat::rgba32float);
        FilmGrainOptions options = grain::derive_options(state.grain_options);
        // Three choices must agree in each round: the grain texture's format, this option for the
        // generator, and the flag passed to the resampler. Both kernels are run directly, without
        // the stage and its resolution pass.
        options.is_8bit = eight_bit;
        FilmGrainGenerator(queue, options, picture, grain, true, testing::kernel_library()).process();
        impl::FilmGrainKernelImpl(queue, state, eight_bit, picture, picture, grain, nullptr, true,
                                  testing::kernel_library())
            .process();
        const testing::Moments m = testing::moments(testing::download(picture), 0);
        // The grain field has zero mean, but an unsigned 8-bit texture holds no negative values,
        // so generator and resampler must share an encoding. A mismatch would push the mean away
        // from 0.5.
        EXPECT_LT(std::fabs(m.mean - 0.5), 0.15 * m.deviation) << eight_bit;
        deviation[eight_bit] = m.deviation;
    }
    EXPECT_NEAR(deviation[1] / deviation[0], 1.0, 0.15);
}

}  // namespace
}  // namespace velotone
