// What each colour kernel binds, read back through a recording encoder.
#include <gtest/gtest.h>

#include <functional>
#include <variant>

#include "stages/color/color_head.h"
#include "stages/color/film_compression.h"
#include "stages/color/film_expand.h"
#include "stages/color/film_normalize.h"
#include "stages/color/film_saturation.h"
#include "stages/color/output_blend.h"
#include "stages/color/bound_value.h"
#include "stages/color/source_boost.h"
#include "stages/color/white_balance.h"
#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using testing::RecordingEncoder;
using testing::bound;
using Bound = std::variant<float, int32_t, bool>;
using MakeKernel = std::function<std::shared_ptr<Kernel>(const void*, const State&)>;

template <typename K>
MakeKernel make() {
    return [](const void* queue, const State& state) { return std::make_shared<K>(queue, state, nullptr, nullptr); };
}

struct Case {
    const char* what;
    MakeKernel kernel;
    std::function<void(State&)> settings;
    std::vector<std::pair<int, Bound>> expected;
};

void expect_bound(const RecordingEncoder& encoder, int index, const Bound& expected) {
    SCOPED_TRACE(::testing::Message() << "index " << index);
    if (const float* f = std::get_if<float>(&expected))
        EXPECT_FLOAT_EQ(bound<float>(encoder, index), *f);
    else if (const int32_t* i = std::get_if<int32_t>(&expected))
        EXPECT_EQ(bound<int32_t>(encoder, index), *i);
    else
        EXPECT_EQ(bound<bool>(encoder, index), std::get<bool>(expected));
}

TEST(ColorKernelBindings, EachKernelBindsTheMappedValuesOfItsRecord) {
    velotone::testing::GpuQueue queue;
    const Case cases[] = {
        {"white balance at the ends of both ranges", make<WBKernel>(),
         [](State& s) {
             s.input.wb.temperature.value = s.input.wb.temperature.min;
             s.input.wb.tint.value = s.input.wb.tint.max;
         },
         {{2, -0.8f}, {3, 0.8f}}},
        {"source boost: stored exposure, mapped developer", make<SourceBoost>(),
         [](State& s) {
             s.input.camera.exposure.compensation = 0.75f;
             s.input.developer.enabled = true;
             s.input.developer.contrast.value = 50;
             s.input.developer.midtone_point.value = -50;
             s.input.developer.color_contrast.value = 30;
             s.input.developer.color_boost.value = -100;
         },
         {{2, 0.75f}, {3, 0.5f}, {4, -0.5f}, {5, 0.3f}, {6, -1.0f}, {7, true}}},
        {"expand: points divided by 100", make<FilmExpandKernel>(),
         [](State& s) {
             s.expand.blacks.value = 5;
             s.expand.whites.value = 95;
             s.expand.value.impact = 0.5f;
             s.expand.value.mode = 1;
         },
         {{2, 0.05f}, {3, 0.95f}, {4, 0.5f}, {5, int32_t(1)}}},
        {"saturation", make<FilmSaturationKernel>(), [](State& s) { s.print_options.saturation.value = 40; },
         {{2, 0.0f}, {3, 0.4f}}},
        {"colour head with toning off", make<ColorHeadKernel>(),
         [](State& s) {
             auto& head = s.print_options.color_head;
             head.yellow.value = 25;
             head.magenta.value = -50;
             head.preserve_exposure.value = 50;
             head.blending.opacity.value = 20;
             s.print_options.toning.shadows.value = 50;
             s.print_options.toning.highlights.value = 100;
         },
         {{3, 0.5f}, {4, -1.0f}, {5, 0.0f}, {6, 1.0f}, {7, 0.5f}, {8, 0.0f}, {9, 0.0f}, {10, 0.0f}, {11, 0.2f},
          {12, int32_t(0)}}},
        {"colour head with toning and preserved density", make<ColorHeadKernel>(),
         [](State& s) {
             s.print_options.color_head.preserve_density = true;
             s.print_options.toning.enabled = true;
             s.print_options.toning.shadows.value = 50;
             s.print_options.toning.midtones.value = -100;
             s.print_options.toning.highlights.value = 100;
         },
         {{8, 0.4f}, {9, -0.65f}, {10, 0.8f}, {12, int32_t(2)}}},
        {"film compression: white point divided by 100", make<FilmCompression>(),
         [](State& s) { s.film_compression.range.value = 100; },
         {{2, 0.6f}, {3, 0.9f}, {4, 1.0f}, {5, 0.5f}}},
        {"output blend", [](const void* q, const State& s) {
             return std::make_shared<OutputBlendKernel>(q, s, nullptr, nullptr, nullptr);
         },
         [](State& s) { s.output.opacity.value = 25; }, {{3, 0.25f}}},
        {"film normalise", [](const void* q, const State&) {
             return std::make_shared<FilmNormalizeKernel>(q, nullptr, nullptr, false);
         },
         [](State&) {}, {{2, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        State state;
        c.settings(state);
        RecordingEncoder encoder;
        c.kernel(queue, state)->setup(encoder);
        for (const auto& [index, value] : c.expected) expect_bound(encoder, index, value);
    }
}

TEST(ColorKernelBindings, SetStateReplacesWhatTheNextRunBinds) {
    velotone::testing::GpuQueue queue;
    State state;
    state.input.developer.enabled = true;
    state.input.developer.contrast.value = 100;
    SourceBoost boost(queue, state, nullptr, nullptr);
    state.input.developer.enabled = false;
    boost.set_state(state);
    RecordingEncoder encoder;
    boost.setup(encoder);
    EXPECT_FALSE(bound<bool>(encoder, 7));
    EXPECT_FLOAT_EQ(bound<float>(encoder, 3), 1.0f);

    // The compression kernel keeps its own copy of the block.
    State compression;
    FilmCompression kernel(queue, compression, nullptr, nullptr);
    compression.film_compression.white_point.value = 120;
    RecordingEncoder before;
    kernel.setup(before);
    EXPECT_FLOAT_EQ(bound<float>(before, 4), 1.0f);
    kernel.set_state(compression);
    RecordingEncoder after;
    kernel.setup(after);
    EXPECT_FLOAT_EQ(bound<float>(after, 4), 1.2f);
}

// Without a picture mask the colour head makes one pixel of the source's
// format that means "inside the picture", keeps it, and takes a mask given
// later instead.
TEST(ColorKernelBindings, ColorHeadStandByMaskIsOnePixelOfOnes) {
    velotone::testing::GpuQueue queue;
    for (auto format : {TextureDesc::PixelFormat::rgba32float, TextureDesc::PixelFormat::rgba16float}) {
        auto source = velotone::testing::upload(queue, velotone::testing::Image(6, 3, 0.5f), format);
        ColorHeadKernel head(queue, State{}, source, nullptr);
        RecordingEncoder first, second;
        head.setup(first);
        head.setup(second);
        const auto mask = first.texture(2);
        ASSERT_TRUE(mask);
        EXPECT_EQ(second.texture(2), mask);
        EXPECT_EQ(mask->get_width(), 1u);
        EXPECT_EQ(mask->get_height(), 1u);
        EXPECT_EQ(mask->get_pixel_format(), format);
        const auto pixels = velotone::testing::download(mask);
        EXPECT_EQ(pixels.pixels, std::vector<float>(4, 1.0f));

        auto given = velotone::testing::blank(queue, 6, 3);
        head.set_mask(given);
        RecordingEncoder third;
        head.setup(third);
        EXPECT_EQ(third.texture(2), given);
    }
}

}  // namespace
}  // namespace velotone
