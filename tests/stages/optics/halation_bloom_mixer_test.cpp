/*
 * Checks the pass that mixes a halation layer and a bloom layer into a source frame, and the stage
 * that drives it. Some tests go through the stage: run uploads a frame, processes it into a blank
 * destination and downloads the result, which is held against the halation and bloom stages run
 * alone on the same frame. Others bind the pass by hand through ArgumentKernel, to control the
 * size of a flag or the format of the layers. The parameterised test dispatches nothing and reads
 * back the bytes that setup records in an encoder.
 */
#include "stages/optics/halation_bloom_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "chain_light.h"
#include "stages/optics/argument_kernel.h"
#include "stages/optics/effect_textures.h"
#include "stages/optics/film_bloom_kernel.h"
#include "stages/optics/halation_bloom_mixer_arguments.h"
#include "stages/optics/halation_kernel.h"
#include "support/gpu_fixture.h"
#include "support/half_float.h"
#include "support/recording_encoder.h"

namespace velotone {
namespace {

using testing::download;
using testing::GpuQueue;
using testing::Image;
using testing::images_near;
using testing::upload;
namespace mixer = args::halation_bloom_mixer;

// A 48 x 48 frame of 0.05 with an 8 x 8 lamp over the pixels [20, 28) on both axes. A lamp above 1
// is brighter than white and gives both effects light to spread, while the dim surround leaves
// room for that light to show.
Image lamp_image(float lamp = 5.0f) {
    Image image(48, 48, 0.05f);
    for (std::size_t y = 20; y < 28; ++y)
        for (std::size_t x = 20; x < 28; ++x)
            for (int c = 0; c < 3; ++c) image.at(x, y, c) = lamp;
    // The constructor fills all four channels with the same value, so alpha has to be raised to 1
    // afterwards. Pixels are interleaved, which puts alpha at 4 * i + 3.
    for (std::size_t i = 0; i < 48 * 48; ++i) image.pixels[4 * i + 3] = 1.0f;
    return image;
}

// The basic size equals the height of the 48-line test frames, so the effects get the radii they
// would have on a frame of full working size. Both mask views stay at their defaults.
State both(bool halation, bool bloom) {
    State state;
    state.halation_options.enabled = halation;
    state.halation_options.basic_size = 48.0f;
    state.bloom_options.enabled = bloom;
    state.bloom_options.basic_size = 48.0f;
    return state;
}

// Works for any stage with this constructor and a process(source, destination) call, which lets
// the single effects and the mixer run under the same conditions. The stage is built without
// textures and is gone after the statement; the result survives in the destination held here.
template <typename Stage>
Image run(const GpuQueue& queue, const State& state, const Image& image) {
    auto destination = testing::blank(queue, image.width, image.height);
    Stage(queue, state, nullptr, nullptr, false, "").process(upload(queue, image), destination);
    return download(destination);
}

struct MixCase {
    bool halation, bloom, halation_view, bloom_view;
};

class MixerArguments : public ::testing::TestWithParam<MixCase> {};

// The views read back from get_state are the same in each case, bloom on and halation off,
// whatever the case asked for, while the bound bytes follow the case. In the fourth case
// halation_view is true: get_state still reports it as false, yet its byte is 1.
TEST_P(MixerArguments, EnabledBytesAndTheSavedViews) {
    const MixCase& c = GetParam();
    GpuQueue queue;
    State state = both(c.halation, c.bloom);
    state.halation_options.mask_view.mode = c.halation_view;
    state.bloom_options.mask_view.mode = c.bloom_view;
    HalationBloomMixer mixer(queue, State{}, nullptr, nullptr, false, "");
    // The mixer was built from a default State, so the bytes checked below can match the case only
    // if setup reads the state given here.
    mixer.set_state(state);
    EXPECT_TRUE(mixer.get_state().bloom_options.mask_view.mode);
    EXPECT_FALSE(mixer.get_state().halation_options.mask_view.mode);
    testing::RecordingEncoder encoder;
    mixer.setup(encoder);
    // Comparing whole vectors checks the length as well as the value: a flag bound as four bytes
    // would fail even if its first byte were right.
    EXPECT_EQ(encoder.bytes(mixer::bloom_enabled.index), std::vector<uint8_t>{c.bloom});
    EXPECT_EQ(encoder.bytes(mixer::halation_enabled.index), std::vector<uint8_t>{c.halation});
    EXPECT_EQ(encoder.bytes(mixer::bloom_view.index), std::vector<uint8_t>{c.bloom_view});
    EXPECT_EQ(encoder.bytes(mixer::halation_view.index), std::vector<uint8_t>{c.halation_view});
}

// The fields go by position, halation before bloom. The second case is bloom alone, the fourth
// halation alone with its own view, and the last both effects with the bloom view.
INSTANTIATE_TEST_SUITE_P(Cases, MixerArguments,
                         ::testing::Values(MixCase{true, true, false, false}, MixCase{false, true, false, false},
                                           MixCase{false, false, false, false}, MixCase{true, false, true, false},
                                           MixCase{true, true, false, true}));

// The pass reads its four flags as the one byte each that the stage binds:
// a wider value bound there fails the pass, naming the kernel, the
// argument and both sizes, instead of being read as some other flag.
TEST(HalationBloomMixer, AFlagBoundWiderThanItsByteFailsThePassByName) {
    GpuQueue queue;
    const Image source(8, 4, 0.5f);
    // One texture can stand for both layers, since the pass is expected to fail before their
    // content matters.
    const auto layer = upload(queue, source, TextureDesc::PixelFormat::rgba16float);
    auto destination = testing::blank(queue, source.width, source.height);
    ArgumentKernel kernel(queue, mixer::kernel, nullptr, nullptr, true, testing::kernel_library());
    kernel.set_arguments([&](CommandEncoder& encoder) {
        encoder.set(layer, mixer::bloom_layer);
        encoder.set(layer, mixer::halation_layer);
        const uint32_t four_bytes = 1;
        // The pointer and size overload binds sizeof four_bytes, that is 4 bytes, where the pass
        // reads 1. The other three flags go through the typed overload, so bloom_enabled is the
        // one argument the error can name.
        encoder.set(&four_bytes, sizeof four_bytes, int(mixer::bloom_enabled.index));
        encoder.set(true, mixer::halation_enabled);
        encoder.set(false, mixer::bloom_view);
        encoder.set(false, mixer::halation_view);
        return effects::extent_of(destination);
    });
    try {
        kernel.process(upload(queue, source), destination);
        // Reached only if process returns normally. Without it a pass that accepts the wide flag
        // would let the test succeed with nothing checked.
        ADD_FAILURE() << "the pass ran";
    } catch (const std::runtime_error& error) {
        const std::string message = "kernel_halation_bloom_mixer reads argument \"bloom_enabled\" (buffer " +
                                    std::to_string(mixer::bloom_enabled.index) + ") as 1 bytes, but 4 are bound";
        EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
    }
}

// Both layers from one source, as the two stages give them on their own
// (layers are half floats), mixed in linear light: where their light is
// faint, the source plus the halo plus the bloom; where it is strong, no
// less than either effect alone, no more than their sum, and under white
// wherever the source is. With one tool the mix is that tool's render.
TEST(HalationBloomMixer, AddsBothEffectsToTheSourceUnderWhite) {
    GpuQueue queue;
    using testing::to_linear;
    // Pixels under white whose sum of light would pass it.
    int faint = 0, strong = 0, past_white = 0;
    // The counters run on over both lamps, so a branch needs to be reached by just one of them to
    // satisfy the checks after the loop.
    for (const float lamp : {5.0f, 50.0f}) {
        SCOPED_TRACE(lamp);
        const Image image = lamp_image(lamp);
        const Image halation = run<HalationKernel>(queue, both(true, false), image);
        State bloom_alone = both(false, true);
        // With its view on, the bloom stage gives its glow without the picture. That is why glow
        // below is read directly, while halo is the halation render minus the source.
        bloom_alone.bloom_options.mask_view.mode = true;
        const Image bloom = run<FilmBloomKernel>(queue, bloom_alone, image);
        const Image mixed = run<HalationBloomMixer>(queue, both(true, true), image);
        for (std::size_t y = 0; y < 48; ++y)
            for (std::size_t x = 0; x < 48; ++x) {
                ASSERT_EQ(mixed.at(x, y, 3), image.at(x, y, 3));
                const float source_top = std::max(
                    {to_linear(image.at(x, y, 0)), to_linear(image.at(x, y, 1)), to_linear(image.at(x, y, 2))});
                // The light that still fits under white, judged by the brightest channel of the
                // pixel. It is 0 for a source at or above white, such as the lamp itself, so light
                // added there counts as strong.
                const float headroom = std::max(1.0f - source_top, 0.0f);
                for (int c = 0; c < 3; ++c) {
                    const float source = to_linear(image.at(x, y, c)), out = to_linear(mixed.at(x, y, c));
                    const float halo = to_linear(halation.at(x, y, c)) - source, glow = to_linear(bloom.at(x, y, c));
                    // Half a percent of the result, but never less than 2.5e-4: an output of 1
                    // allows 0.005, and one of 0.01 is treated like 0.05 so that rounding in the
                    // dark does not fail the test.
                    const float tolerance = 5e-3f * std::max(out, 0.05f);
                    // Faint means under a twentieth of the headroom. With a headroom of 0.9 the
                    // two effects may add up to 0.045 before the plain sum stops being required
                    // and the bounds below take over.
                    if (halo + glow < 0.05f * headroom) {
                        ++faint;
                        ASSERT_NEAR(out, source + halo + glow, tolerance) << x << ", " << y << ", " << c;
                        continue;
                    }
                    ++strong;
                    ASSERT_GE(out, source + std::max(halo, glow) - tolerance) << x << ", " << y << ", " << c;
                    ASSERT_LE(out, source + halo + glow + tolerance) << x << ", " << y << ", " << c;
                    // A source already at white or beyond keeps its own value above 1, so the
                    // limit below cannot apply to it.
                    if (source_top >= 1.0f) continue;
                    ASSERT_LE(mixed.at(x, y, c), 1.0f + 1e-3f) << x << ", " << y << ", " << c;
                    if (source + halo + glow > 1.0f) ++past_white;
                }
            }
    }
    // Each kind of pixel must really have occurred; otherwise the assertions above would hold
    // without having tested anything.
    EXPECT_GT(faint, 0);
    EXPECT_GT(strong, 0);
    EXPECT_GT(past_white, 0);

    const Image image = lamp_image();
    const Image halation = run<HalationKernel>(queue, both(true, false), image);
    // The view is off here, so this is the picture with its bloom, unlike the glow alone used in
    // the loop.
    const Image bloom_composite = run<FilmBloomKernel>(queue, both(false, true), image);
    EXPECT_TRUE(images_near(bloom_composite, run<HalationBloomMixer>(queue, both(false, true), image), 5e-3f));
    EXPECT_TRUE(images_near(halation, run<HalationBloomMixer>(queue, both(true, false), image), 5e-3f));
    // With both effects off the mixer has to reproduce the source exactly, hence the zero
    // tolerance.
    EXPECT_TRUE(images_near(image, run<HalationBloomMixer>(queue, both(false, false), image), 0.0f));
}

TEST(HalationBloomMixer, MaskViewsShowTheEffectsAloneAndAUniformFrameStays) {
    GpuQueue queue;
    const Image image = lamp_image();
    State state = both(true, true);
    // Bloom stays enabled, so the comparison also shows that its light is kept out of the halation
    // view. The expected value is the halo found by subtracting the source in linear light and
    // encoding the difference again.
    state.halation_options.mask_view.mode = true;
    const Image view = run<HalationBloomMixer>(queue, state, image);
    const Image halation = run<HalationKernel>(queue, both(true, false), image);
    for (std::size_t y = 0; y < 48; y += 3)
        for (std::size_t x = 0; x < 48; x += 3)
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(
                    view.at(x, y, c),
                    testing::to_chain(testing::to_linear(halation.at(x, y, c)) - testing::to_linear(image.at(x, y, c))),
                    5e-3f)
                    << x << ", " << y;

    // A flat frame has no highlight to spread, and the tolerance of 0 rules out even rounding from
    // a trip through linear light.
    Image grey(16, 16, 0.18f);
    EXPECT_TRUE(images_near(grey, run<HalationBloomMixer>(queue, both(true, true), grey), 0.0f));
}

// The layers the host makes are half floats, which the kernel decodes
// through a table; layers of any other format take the decoding itself.
// Both give the same bits for the same values, in every mix and view.
TEST(HalationBloomMixer, HalfAndFloatLayersMixAlike) {
    GpuQueue queue;
    const auto ramp = [](float scale, float offset) {
        Image image = Image::from(37, 5, [&](std::size_t x, std::size_t y, int c) {
            return c == 3 ? 1.0f : offset + scale * std::sin(float(x * 7 + y * 3 + c));
        });
        // Values a half holds exactly, so both formats carry the same ones.
        std::vector<uint16_t> halves(image.pixels.size());
        kernels::float_to_half_row(image.pixels.data(), halves.data(), halves.size());
        kernels::half_to_float_row(halves.data(), image.pixels.data(), halves.size());
        return image;
    };
    // The sine swings each image by its scale about its offset: the source spans about -0.1 to
    // 1.1, the bloom -0.1 to 0.5 and the halation 0.05 to 1.05. Values below zero and above white
    // are therefore compared too.
    const Image source = ramp(0.6f, 0.5f), bloom = ramp(0.3f, 0.2f), halation = ramp(0.5f, 0.55f);
    // Only the layers change format between two calls; the source is uploaded the same way each
    // time, so a difference in the result can come only from how the layers are read. The flags
    // start with bloom, the reverse of MixCase.
    const auto mix = [&](TextureDesc::PixelFormat layers, std::array<bool, 4> flags) {
        auto destination = testing::blank(queue, source.width, source.height);
        const auto bloom_layer = upload(queue, bloom, layers), halation_layer = upload(queue, halation, layers);
        ArgumentKernel kernel(queue, mixer::kernel, nullptr, nullptr, true, testing::kernel_library());
        kernel.set_arguments([&](CommandEncoder& encoder) {
            encoder.set(bloom_layer, mixer::bloom_layer);
            encoder.set(halation_layer, mixer::halation_layer);
            encoder.set(flags[0], mixer::bloom_enabled);
            encoder.set(flags[1], mixer::halation_enabled);
            encoder.set(flags[2], mixer::bloom_view);
            encoder.set(flags[3], mixer::halation_view);
            return effects::extent_of(destination);
        });
        kernel.process(upload(queue, source), destination);
        return download(destination);
    };
    // bloom enabled, halation enabled, bloom view, halation view
    const std::array<bool, 4> cases[] = {{true, true, false, false},  {true, false, false, false},
                                         {false, true, false, false}, {true, true, true, false},
                                         {true, true, false, true},   {true, true, true, true}};
    for (const auto& flags : cases) {
        const Image half = mix(TextureDesc::PixelFormat::rgba16float, flags);
        const Image full = mix(TextureDesc::PixelFormat::rgba32float, flags);
        EXPECT_EQ(half.pixels, full.pixels) << flags[0] << flags[1] << flags[2] << flags[3];
        // Two passes that merely copied the source would also agree with each other, so the result
        // must differ visibly from it.
        EXPECT_FALSE(images_near(source, half, 1e-3f)) << flags[0] << flags[1] << flags[2] << flags[3];
    }
}

}  // namespace
}  // namespace velotone
