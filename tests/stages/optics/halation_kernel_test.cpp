/*
 * Checks the halation stage at three levels. The settings tests call a static function that turns
 * options and a working height into radii and glow curves, with no device involved. The picture
 * tests go through run, which processes a small frame and downloads it, and then judge the colour,
 * reach and masking of the halo. The last test watches the device queue instead, folding the
 * recorded dispatches into a list of passes and checking which slots the final one has bound.
 */
#include "stages/optics/halation_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "chain_light.h"
#include "gpu/cpu/device.h"
#include "stages/optics/halation_kernel_arguments.h"
#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using testing::download;
using testing::GpuQueue;
using testing::Image;
using testing::images_near;
using testing::upload;

// The radii follow the working height relative to "basic_size": a basic
// size equal to the small test frames' height gives them the radii of a
// full 1080-line frame.
State halation_state(float basic_size = 64.0f) {
    State state;
    state.halation_options.enabled = true;
    state.halation_options.basic_size = basic_size;
    return state;
}

// The mask is handed over only when there is one. Without it the stage makes its own mask of ones,
// so the effect applies to the whole frame.
Image run(const GpuQueue& queue, const State& state, const Image& image,
          const std::shared_ptr<TextureHolder>& mask = nullptr) {
    auto source = upload(queue, image);
    auto destination = testing::blank(queue, image.width, image.height);
    HalationKernel kernel(queue, state, nullptr, nullptr, false, "");
    if (mask) kernel.set_mask(mask);
    kernel.process(source, destination);
    return download(destination);
}

TEST(HalationSettings, DefaultsAtTheBasicSize) {
    const auto s = HalationKernel::settings(states::Halation{}, 1080);
    // The radius is a part that scales with the working height plus a fixed part: 2.4 * 1080 /
    // 1080 + 0.225 * 0.7734 = 2.574015. The hue radius is half of that.
    EXPECT_FLOAT_EQ(s.radius, 2.574015f);
    EXPECT_FLOAT_EQ(s.hue_radius, 1.2870075f);
    EXPECT_FLOAT_EQ(s.power, 0.5f);
    // The power widens both radii by a factor of 1.5: 2.574015 becomes 3.8610225 and 1.2870075
    // becomes 1.93051125.
    EXPECT_FLOAT_EQ((s.power + 1.0f) * s.radius, 3.8610225f);
    EXPECT_FLOAT_EQ((s.power + 1.0f) * s.hue_radius, 1.93051125f);
    EXPECT_FLOAT_EQ(s.first_glow_transform.a.at(0), 9.525f);
    EXPECT_FLOAT_EQ(s.first_glow_transform.a.at(1), 6.525f);
    EXPECT_FLOAT_EQ(s.first_glow_transform.a.at(2), 4.0f);
    EXPECT_EQ(s.first_glow_transform.c, (std::array<uint32_t, 4>{1, 1, 0, 0}));
    EXPECT_EQ(s.first_glow_transform.direction, 0);
    EXPECT_FLOAT_EQ(s.glow_transform.a.at(0), 3.35f);
    EXPECT_FLOAT_EQ(s.glow_transform.a.at(1), 2.35f);
    EXPECT_FLOAT_EQ(s.opacity, 0.8f);
}

// The change is a plain function pointer, so the lambdas in the table may not capture anything.
// The name ends up in the test's name and must be unique and made of characters GoogleTest accepts
// there. A working height of 0 stands for having no working copy.
struct SettingsCase {
    const char* name;
    void (*change)(states::Halation&);
    std::size_t working_height;
    float radius;
};

class HalationSettingsCases : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(HalationSettingsCases, Radius) {
    const SettingsCase& c = GetParam();
    states::Halation halation;
    c.change(halation);
    const auto s = HalationKernel::settings(halation, c.working_height);
    EXPECT_FLOAT_EQ(s.radius, c.radius);
}

// At 720 lines the scaled part falls to 1.6 while 0.174015 stays fixed, giving 1.774015. The other
// three cases have to land on the default radius, so a zero or NaN basic size must never reach the
// division.
INSTANTIATE_TEST_SUITE_P(
    Cases, HalationSettingsCases,
    ::testing::Values(
        // 720 lines: the local term is two thirds of its 1080-line value.
        SettingsCase{"Unreduced720", [](states::Halation&) {}, 720, 2.4f * 720.0f / 1080.0f + 0.225f * 0.7734f},
        SettingsCase{"NoWorkingCopyUsesTheBasicSize", [](states::Halation&) {}, 0, 2.574015f},
        // A basic size that is not a positive number counts as 1080.
        SettingsCase{"NaNBasicSize",
                     [](states::Halation& h) { h.basic_size = std::numeric_limits<float>::quiet_NaN(); }, 1080,
                     2.574015f},
        SettingsCase{"ZeroBasicSize", [](states::Halation& h) { h.basic_size = 0.0f; }, 1080, 2.574015f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HalationKernel, WorkingCopyOfTheSourceAndAFailingRunWithoutOne) {
    GpuQueue queue;
    // A basic size of 8 lines against a source of 32 x 16 halves the working copy to 16 x 8,
    // keeping the proportions of the frame.
    const State state = halation_state(8.0f);
    HalationKernel kernel(queue, state, testing::blank(queue, 32, 16), nullptr, false, "");
    const TextureDesc desc = kernel.get_working_desc();
    EXPECT_EQ(desc.width, 16u);
    EXPECT_EQ(desc.height, 8u);
    EXPECT_EQ(desc.mem_flags, 8u);
    // With a destination but no source, the first pass has nothing to take its size from. The run
    // must end in an exception that names that pass, and the message is compared in full.
    HalationKernel without(queue, state, nullptr, testing::blank(queue, 4, 4), false, "");
    try {
        without.process();
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "get_encoder_size must be defined for kernel: kernel_bilinear");
    }
}

// A single bright point on black: an orange-red halo around it, stronger in
// red than in green and none in blue, and the frame untouched far away.
TEST(HalationKernel, BrightPointGetsAWarmHaloAndNothingElseChanges) {
    GpuQueue queue;
    const std::size_t size = 64;
    Image image(size, size, 0.0f);
    // Four pixels, rows and columns 31 and 32, far brighter than white, so that the point sits on
    // the centre of the 64 x 64 frame.
    for (std::size_t y = 31; y <= 32; ++y)
        for (std::size_t x = 31; x <= 32; ++x)
            for (int c = 0; c < 3; ++c) image.at(x, y, c) = 20.0f;
    for (std::size_t i = 0; i < size * size; ++i) image.pixels[4 * i + 3] = 1.0f;
    const Image out = run(queue, halation_state(), image);
    // Columns 35 and 36 lie just outside the point, whose last column is 32, so whatever they hold
    // on this black frame is halo.
    for (const std::size_t d : {3, 4}) {
        const std::size_t x = 32 + d;
        EXPECT_GT(out.at(x, 32, 0), 0.02f) << d;
        EXPECT_GT(out.at(x, 32, 0), out.at(x, 32, 1)) << d;
        EXPECT_GE(out.at(x, 32, 1), out.at(x, 32, 2)) << d;
        EXPECT_EQ(out.at(x, 32, 2), 0.0f) << d;
    }
    for (std::size_t y = 0; y < size; ++y)
        for (std::size_t x = 0; x < size; ++x) {
            // The casts matter: x and y are unsigned, and x - 32 would wrap round for the left
            // half of the frame. Far means columns or rows below 16 or above 48, and there all
            // four channels must match exactly.
            const bool far = std::abs(int(x) - 32) > 16 || std::abs(int(y) - 32) > 16;
            if (!far) continue;
            for (int c = 0; c < 4; ++c) ASSERT_EQ(out.at(x, y, c), image.at(x, y, c)) << x << ", " << y;
        }
}

TEST(HalationKernel, UniformFramesBelowTheThresholdAreUnchanged) {
    GpuQueue queue;
    for (const float grey : {0.0f, 0.18f, 0.5f}) {
        Image image(24, 16, grey);
        for (std::size_t i = 0; i < 24 * 16; ++i) image.pixels[4 * i + 3] = 1.0f;
        // The tolerance leaves room for the rounding of encoding and decoding, but not for a faint
        // veil over the frame.
        EXPECT_TRUE(images_near(image, run(queue, halation_state(), image), 1e-6f)) << grey;
    }
}

// The mask view shows on black the halo before it rolls into the picture,
// at least what the picture gains, over the highlight mask in dim grey (a
// tenth of white in linear light where the light is): black where neither
// reaches.
TEST(HalationKernel, MaskViewShowsTheHaloOverTheHighlightsAndThePictureMaskHoldsItBack) {
    GpuQueue queue;
    Image image(64, 64, 0.05f);
    for (std::size_t y = 30; y < 34; ++y)
        for (std::size_t x = 30; x < 34; ++x)
            for (int c = 0; c < 3; ++c) image.at(x, y, c) = 4.0f;
    State state = halation_state();
    const Image composed = run(queue, state, image);
    state.halation_options.mask_view.mode = true;
    const Image view = run(queue, state, image);
    for (std::size_t y = 0; y < 64; ++y)
        for (std::size_t x = 0; x < 64; ++x)
            for (int c = 0; c < 3; ++c) {
                // What the picture gained is measured in linear light, where the halo is added.
                // The view may exceed it, because rolling into the picture holds part of the halo
                // back, but may not fall short by more than 1e-4.
                const float gained = testing::to_linear(composed.at(x, y, c)) - testing::to_linear(image.at(x, y, c));
                ASSERT_GE(testing::to_linear(view.at(x, y, c)), gained - 1e-4f) << x << ", " << y;
            }
    // Column 40 is seven pixels beyond the highlight's last column, 33, so the warm tint seen here
    // belongs to the halo and not to the grey mask.
    EXPECT_GT(view.at(40, 32, 0), view.at(40, 32, 1));
    // Blue is the channel to read, since the halo adds none around a bright point; what remains is
    // the highlight mask at a tenth of white.
    EXPECT_NEAR(testing::to_linear(view.at(31, 31, 2)), 0.1f, 0.02f) << "the highlight in grey";
    EXPECT_LT(view.at(2, 2, 0), 0.01f) << "dark where the gate hardly opens";

    // Nothing is added outside the picture.
    const Image masked = run(queue, halation_state(), image, upload(queue, Image(32, 32, 0.0f)));
    EXPECT_TRUE(images_near(image, masked, 0.0f));
}

// The stage's passes in their order, as the device runs them (a blur's
// split, convolutions and merge, a morphology's two passes counted as one
// pass), and the layer pass bound every argument beyond its source and
// destination.
TEST(HalationKernel, RunsItsPassesInOrderAndBindsTheLayerItsArguments) {
    GpuQueue queue;
    std::vector<cpu::DispatchRecord> dispatches;
    cpu::CommandQueue* device_queue = cpu::queue_from_handle(queue.get());
    // The observer writes into a local vector by reference and has to be removed before the vector
    // goes away, which happens right after the run.
    device_queue->set_dispatch_observer([&](const cpu::DispatchRecord& d) { dispatches.push_back(d); });
    run(queue, halation_state(), Image(32, 32, 0.5f));
    device_queue->set_dispatch_observer(nullptr);

    std::vector<std::string> passes;
    std::string previous;
    int repeats = 0;
    for (const cpu::DispatchRecord& d : dispatches) {
        const std::string& kernel = d.kernel;
        // Counts how often the same kernel has just run in a row, starting at 0. Four erosions in
        // succession give 0, 1, 2 and 3.
        repeats = kernel == previous ? repeats + 1 : 0;
        const bool blur_part = kernel == "image_to_one_channel" || kernel.rfind("kernel_convolve_", 0) == 0 ||
                               kernel == "one_channel_to_image";
        const bool previous_blur = previous == "image_to_one_channel" || previous.rfind("kernel_convolve_", 0) == 0 ||
                                   previous == "one_channel_to_image";
        if (blur_part) {
            // A blur is noted at its first split. Further splits follow another split or a
            // convolution and are passed over, whereas a split straight after a merge opens a new
            // blur. This keeps two blurs in a row apart, as the expected list has after the
            // contrast pass.
            if (kernel == "image_to_one_channel" && (!previous_blur || previous == "one_channel_to_image"))
                passes.push_back("blur");
        } else if (!((kernel == "kernel_erode" || kernel == "kernel_dilate") && repeats % 2 == 1)) {
            // A morphology dispatches its kernel twice, so odd repeats are dropped: two erosions
            // in a row count as one pass and four as two.
            passes.push_back(kernel);
        }
        // Set for skipped dispatches as well, since both the repeat count and the blur test depend
        // on the dispatch directly before.
        previous = kernel;
    }
    EXPECT_EQ(passes,
              (std::vector<std::string>{"kernel_bilinear", "kernel_erode", "kernel_blend", "kernel_halation_mask",
                                        "kernel_dilate", "blur", "kernel_halation_contrast", "blur", "blur",
                                        "kernel_erode", "kernel_blend", "kernel_halation_layer"}));
    // Taking back() of an empty vector is undefined, so the test must stop here if nothing was
    // recorded.
    ASSERT_FALSE(dispatches.empty());
    const cpu::DispatchRecord& layer = dispatches.back();
    ASSERT_EQ(layer.kernel, "kernel_halation_layer");
    namespace slots = args::halation_kernel::layer;
    // The record keeps one bit per slot; the shift binds tighter than the &, so this picks out the
    // bit of the given index. It shows that something was bound there, not what its value was.
    for (const auto texture : {slots::working, slots::emission, slots::highlight_mask, slots::picture_mask})
        EXPECT_TRUE(layer.textures >> texture.index & 1u) << texture.index;
    for (const uint32_t buffer :
         {slots::mask_view.index, slots::opacity.index, slots::threshold.index, slots::low.index, slots::high.index,
          slots::global_diffusion.index, slots::tail_share.index, slots::blue_compensation.index, slots::power.index})
        EXPECT_TRUE(layer.buffers >> buffer & 1u) << buffer;
}

}  // namespace
}  // namespace velotone
