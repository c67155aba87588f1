// What each colour kernel binds, read back through a recording encoder.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>

#include "gpu/function.h"
#include "stages/color/bound_value.h"
#include "stages/color/color_head.h"
#include "stages/color/color_head_arguments.h"
#include "stages/color/film_compression.h"
#include "stages/color/film_compression_arguments.h"
#include "stages/color/film_expand.h"
#include "stages/color/film_expand_arguments.h"
#include "stages/color/film_normalize.h"
#include "stages/color/film_normalize_arguments.h"
#include "stages/color/film_saturation.h"
#include "stages/color/film_saturation_arguments.h"
#include "stages/color/output_blend.h"
#include "stages/color/output_blend_arguments.h"
#include "stages/color/source_boost.h"
#include "stages/color/source_boost_arguments.h"
#include "stages/color/white_balance.h"
#include "stages/color/white_balance_arguments.h"
#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using testing::bound;
using testing::RecordingEncoder;
using Bound = std::variant<float, int32_t, uint32_t>;
using MakeKernel = std::function<std::shared_ptr<Kernel>(const void*, const State&)>;

// Builds any kernel whose constructor takes the queue, the state and two more pointers, and passes
// null for both of those. That is enough here, because the table test only calls setup on a
// recording encoder and dispatches nothing. A kernel with other constructor arguments needs its
// own lambda, as the output blend and film normalise rows have.
template <typename K>
MakeKernel make() {
    return [](const void* queue, const State& state) { return std::make_shared<K>(queue, state, nullptr, nullptr); };
}

// A value slot and what it should hold.
struct Binding {
    int index;
    Bound value;
};
// The type_identity_t keeps the value out of template deduction, so T comes from the slot alone
// and the literal converts to it. Without it, a float slot paired with a plain 1 would deduce two
// different types and not compile. The converted type then picks the alternative of Bound, which
// decides how expect_bound reads the slot back.
template <typename T>
Binding at(args::ValueSlot<T> slot, std::type_identity_t<T> value) {
    return {int(slot.index), value};
}

// One row of the table test: settings edits a default State, kernel is built from that State, and
// expected lists the slots to compare. A slot that is not listed is not checked, so a new binding
// needs its own entry to be covered.
struct Case {
    const char* what;
    MakeKernel kernel;
    std::function<void(State&)> settings;
    std::vector<Binding> expected;
};

// The alternative held by the variant selects the type to read back. Floats are compared within a
// few units in the last place, because a mapped value such as 30 / 100 need not match the literal
// bit for bit; integers must match exactly.
void expect_bound(const RecordingEncoder& encoder, const Binding& expected) {
    SCOPED_TRACE(::testing::Message() << "index " << expected.index);
    if (const float* f = std::get_if<float>(&expected.value))
        EXPECT_FLOAT_EQ(bound<float>(encoder, expected.index), *f);
    else if (const int32_t* i = std::get_if<int32_t>(&expected.value))
        EXPECT_EQ(bound<int32_t>(encoder, expected.index), *i);
    else
        EXPECT_EQ(bound<uint32_t>(encoder, expected.index), std::get<uint32_t>(expected.value));
}

TEST(ColorKernelBindings, EachKernelBindsTheMappedValuesOfItsRecord) {
    velotone::testing::GpuQueue queue;
    namespace wb = args::white_balance;
    namespace sb = args::source_boost;
    namespace fe = args::film_expand;
    namespace fs = args::film_saturation;
    namespace ch = args::color_head;
    namespace fc = args::film_compression;
    const Case cases[] = {
        {"white balance at the ends of both ranges",
         make<WBKernel>(),
         [](State& s) {
             // Taking the ends from the setting's own min and max keeps this row valid if the
             // range changes; what it fixes is that the ends map to -0.8 and 0.8.
             s.input.wb.temperature.value = s.input.wb.temperature.min;
             s.input.wb.tint.value = s.input.wb.tint.max;
         },
         {at(wb::temperature, -0.8f), at(wb::tint, 0.8f)}},
        {"source boost: stored exposure, mapped developer",
         make<SourceBoost>(),
         [](State& s) {
             // Exposure compensation is bound as stored, while the developer sliders are divided
             // by 100: contrast 50 gives 0.5 and color_boost -100 gives -1.
             s.input.camera.exposure.compensation = 0.75f;
             s.input.developer.enabled = true;
             s.input.developer.contrast.value = 50;
             s.input.developer.midtone_point.value = -50;
             s.input.developer.color_contrast.value = 30;
             s.input.developer.color_boost.value = -100;
         },
         {at(sb::exposure, 0.75f), at(sb::contrast, 0.5f), at(sb::midtone_point, -0.5f), at(sb::color_contrast, 0.3f),
          at(sb::color_boost, -1.0f), at(sb::developer_enabled, 1)}},
        {"expand: points divided by 100",
         make<FilmExpandKernel>(),
         [](State& s) {
             s.expand.blacks.value = 5;
             s.expand.whites.value = 95;
             // Impact and mode sit in the nested value block and are bound unscaled, unlike the
             // two points above.
             s.expand.value.impact = 0.5f;
             s.expand.value.mode = 1;
         },
         {at(fe::blacks, 0.05f), at(fe::whites, 0.95f), at(fe::impact, 0.5f), at(fe::mode, 1)}},
        {"saturation",
         make<FilmSaturationKernel>(),
         [](State& s) { s.print_options.saturation.value = 40; },
         {at(fs::vibrance, 0.0f), at(fs::saturation, 0.4f)}},
        {"colour head with toning off",
         make<ColorHeadKernel>(),
         [](State& s) {
             auto& head = s.print_options.color_head;
             // The dyes are scaled by 1/50, not 1/100: yellow 25 gives 0.5 and magenta -50 gives
             // -1. Opacity and preserve_exposure do divide by 100.
             head.yellow.value = 25;
             head.magenta.value = -50;
             head.preserve_exposure.value = 50;
             head.blending.opacity.value = 20;
             // Toning is not enabled in this row, so these non-zero sliders must still bind as 0.
             s.print_options.toning.shadows.value = 50;
             s.print_options.toning.highlights.value = 100;
         },
         {at(ch::yellow, 0.5f), at(ch::magenta, -1.0f), at(ch::cyan, 0.0f), at(ch::gain, 1.0f),
          at(ch::preserve_exposure, 0.5f), at(ch::shadows, 0.0f), at(ch::midtones, 0.0f), at(ch::highlights, 0.0f),
          at(ch::opacity, 0.2f), at(ch::mode, 0)}},
        {"colour head with toning and preserved density",
         make<ColorHeadKernel>(),
         [](State& s) {
             s.print_options.color_head.preserve_density = true;
             s.print_options.toning.enabled = true;
             // Each toning range has its own scale: shadows 50 gives 0.4, midtones -100 gives
             // -0.65 and highlights 100 gives 0.8.
             s.print_options.toning.shadows.value = 50;
             s.print_options.toning.midtones.value = -100;
             s.print_options.toning.highlights.value = 100;
         },
         {at(ch::shadows, 0.4f), at(ch::midtones, -0.65f), at(ch::highlights, 0.8f), at(ch::mode, 2)}},
        {"film compression: white point divided by 100",
         make<FilmCompression>(),
         [](State& s) { s.film_compression.range.value = 100; },
         {at(fc::impact, 0.6f), at(fc::range, 0.9f), at(fc::white_point, 1.0f), at(fc::color_density, 0.5f)}},
        {"output blend",
         [](const void* q, const State& s) {
             // This constructor takes one pointer more than make passes, hence the lambda.
             return std::make_shared<OutputBlendKernel>(q, s, nullptr, nullptr, nullptr);
         },
         [](State& s) { s.output.opacity.value = 25; },
         {at(args::output_blend::opacity, 0.25f)}},
        {"film normalise",
         [](const void* q, const State&) { return std::make_shared<FilmNormalizeKernel>(q, nullptr, nullptr, false); },
         [](State&) {},
         {at(args::film_normalize::inverse, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // State and encoder are new for each row, so no setting or recorded binding carries over
        // from the row before.
        State state;
        c.settings(state);
        RecordingEncoder encoder;
        c.kernel(queue, state)->setup(encoder);
        for (const Binding& expected : c.expected) expect_bound(encoder, expected);
    }
}

// A kernel binds the settings of its constructor or of the latest set_state, and later edits to
// the caller's State do not reach it until set_state is called again.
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
    EXPECT_FALSE(bound(encoder, args::source_boost::developer_enabled));
    // Switching the developer off clears its flag only; the contrast of 100 is still bound as 1.0.
    // Toning in the colour head behaves differently and binds zeros when it is off.
    EXPECT_FLOAT_EQ(bound(encoder, args::source_boost::contrast), 1.0f);

    // The compression kernel keeps its own copy of the block.
    State compression;
    FilmCompression kernel(queue, compression, nullptr, nullptr);
    // This edit comes after construction, so the first setup still binds 1.0, and 120 arrives as
    // 1.2 only after set_state.
    compression.film_compression.white_point.value = 120;
    RecordingEncoder before;
    kernel.setup(before);
    EXPECT_FLOAT_EQ(bound(before, args::film_compression::white_point), 1.0f);
    kernel.set_state(compression);
    RecordingEncoder after;
    kernel.setup(after);
    EXPECT_FLOAT_EQ(bound(after, args::film_compression::white_point), 1.2f);
}

// The developer's flag is read as four bytes: the one-byte bool the stage
// bound there before fails the dispatch with a message naming the kernel
// and the argument; the flag bound through its slot runs.
TEST(ColorKernelBindings, AFlagBoundAsOneByteFailsTheDispatchByName) {
    velotone::testing::GpuQueue queue;
    namespace sb = args::source_boost;
    auto source = velotone::testing::upload(queue, velotone::testing::Image(4, 3, 0.5f));
    auto destination = velotone::testing::blank(queue, 4, 3);
    const Function boost(queue, sb::kernel, true, "");
    // Binds all the other arguments properly and leaves the flag to the caller, so the flag is the
    // only difference between the failing and the passing run.
    const auto run = [&](const std::function<void(CommandEncoder&)>& bind_flag) {
        boost.execute([&](CommandEncoder& encoder) {
            encoder.set(source, sb::source);
            encoder.set(destination, sb::destination);
            encoder.set(0.0f, sb::exposure);
            encoder.set(0.0f, sb::contrast);
            encoder.set(0.0f, sb::midtone_point);
            encoder.set(1.0f, sb::color_contrast);
            encoder.set(0.0f, sb::color_boost);
            bind_flag(encoder);
            return CommandEncoder::Size{4, 3, 1};
        });
    };
    // The buffer number is taken from the slot, so the expected text follows if the arguments are
    // renumbered.
    const std::string message = std::string(sb::kernel) + " reads argument \"developer_enabled\" (buffer " +
                                std::to_string(sb::developer_enabled.index) + ") as 4 bytes, but 1 are bound";
    try {
        run([](CommandEncoder& encoder) {
            const bool one_byte = true;
            // Passing an address and a size skips the typed slot, which is how a single byte gets
            // bound here.
            encoder.set(&one_byte, sizeof one_byte, int(sb::developer_enabled.index));
        });
        ADD_FAILURE() << "the dispatch ran";
    } catch (const std::runtime_error& error) {
        // Searching for the message inside the error text allows the runtime to add words around
        // it.
        EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
    }
    EXPECT_NO_THROW(run([](CommandEncoder& encoder) { encoder.set(true, sb::developer_enabled); }));
}

// Without a picture mask the colour head makes one pixel of the source's
// format that means "inside the picture", keeps it, and takes a mask given
// later instead.
TEST(ColorKernelBindings, ColorHeadStandByMaskIsOnePixelOfOnes) {
    velotone::testing::GpuQueue queue;
    // Two formats are tried because the mask must take its format from the source; one fixed
    // format would pass in a single round only.
    for (auto format : {TextureDesc::PixelFormat::rgba32float, TextureDesc::PixelFormat::rgba16float}) {
        auto source = velotone::testing::upload(queue, velotone::testing::Image(6, 3, 0.5f), format);
        ColorHeadKernel head(queue, State{}, source, nullptr);
        RecordingEncoder first, second;
        head.setup(first);
        head.setup(second);
        const auto mask = bound(first, args::color_head::mask);
        ASSERT_TRUE(mask);
        // The same texture in both recordings shows that the mask is made once and not on every
        // setup.
        EXPECT_EQ(bound(second, args::color_head::mask), mask);
        EXPECT_EQ(mask->get_width(), 1u);
        EXPECT_EQ(mask->get_height(), 1u);
        EXPECT_EQ(mask->get_pixel_format(), format);
        const auto pixels = velotone::testing::download(mask);
        // One pixel has four channels, so four ones are expected, whichever format the texture
        // stores.
        EXPECT_EQ(pixels.pixels, std::vector<float>(4, 1.0f));

        auto given = velotone::testing::blank(queue, 6, 3);
        head.set_mask(given);
        RecordingEncoder third;
        head.setup(third);
        EXPECT_EQ(bound(third, args::color_head::mask), given);
    }
}

}  // namespace
}  // namespace velotone
