/*
 * Runs the patch overlay kernels on the CPU device and checks their pixels, their bindings and
 * their dispatch counts. The pixel tests go through draw, which uploads a picture, a patch and a
 * mask, runs the one-patch kernel and downloads the result. The others build on Fixture: they
 * either record what a PatchNxKernel binds, without running it, or run a whole PatchKernel and
 * read the queue's dispatch count before and after. Many expected values can be worked out by
 * hand, because the picture is flat and the patch edges fall on whole pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "gpu/cpu/device.h"
#include "gpu/function.h"
#include "gpu/memory_holder.h"
#include "gpu/texture_holder.h"
#include "stages/damage/damage_test_support.h"
#include "stages/damage/patch_arguments.h"
#include "stages/damage/patch_kernel.h"
#include "stages/optics/effect_pictures.h"
#include "support/gpu_fixture.h"
#include "support/recording_encoder.h"

namespace velotone {
namespace {

using impl::PatchKernelImpl;
using impl::PatchNxKernel;
using impl::PatchPlacement;
using testing::GpuQueue;
using testing::Image;
namespace pa = args::patch;

// The frame centre is (32, 24), so a centred 16 x 16 patch begins and ends on whole pixels: x
// 24..40, y 16..32. Pixel coordinates throughout the tests below rest on these two sizes.
constexpr std::size_t W = 64, H = 48;

// The count runs on over the queue's life, so callers take the difference of two readings. It is
// read from the CPU device's own queue object behind the handle.
uint64_t dispatches(const GpuQueue& queue) { return cpu::queue_from_handle(queue.get())->dispatch_count(); }

// A centred patch of 8 x 8 texels drawn at 2 frame pixels a texel.
PatchPlacement centred(float opacity, bool negative = false) {
    // Rotation, mirrors and matrix keep their defaults, which leave the patch upright and
    // undistorted; tests that need them change the returned copy. Position is a fraction of the
    // frame, so 0.5 is the middle at any size.
    PatchPlacement p;
    p.position[0] = 0.5f;
    p.position[1] = 0.5f;
    p.scale[0] = p.scale[1] = 2.0f;
    p.opacity = opacity;
    p.chromaticity = 1.0f;
    p.negative = negative ? 1 : 0;
    return p;
}

// Runs "kernel_velotone_patch01_overlay" with one patch over `picture`,
// inside the picture mask `mask` (all picture by default).
Image draw(const GpuQueue& queue, const Image& picture, const Image& patch, const PatchPlacement& placement,
           bool in_place = false, TextureDesc::PixelFormat patch_format = TextureDesc::PixelFormat::rgba32float,
           const Image& mask = Image(1, 1, 1.0f)) {
    auto source = testing::upload(queue, picture);
    // In place, the same texture is bound as source and destination, so the kernel reads pixels
    // from the texture it writes. Otherwise the result goes to a separate texture of the picture's
    // size.
    auto destination = in_place ? source : testing::blank(queue, picture.width, picture.height);
    auto texture = testing::upload(queue, patch, patch_format);
    auto buffer = MemoryHolder::Make(queue, &placement, sizeof placement, 1);
    Function pass(queue, "kernel_velotone_patch01_overlay", true, testing::kernel_library());
    pass.execute([&](CommandEncoder& e) {
        e.set(source, pa::source);
        e.set(destination, pa::destination);
        e.set(texture, pa::patch(0));
        e.set(buffer, pa::placement(0));
        // The mask takes the slot after the patches, hence overlay(1) for one patch. It need not
        // have the picture's size: the default is a single texel of one that serves every pixel.
        e.set(testing::upload(queue, mask), pa::overlay(1));
        // The grid covers the whole picture, not just the patch, so a separate destination also
        // receives the pixels that no patch touches.
        return CommandEncoder::Size{picture.width, picture.height, 1};
    });
    return testing::download(destination);
}

Image white_patch() { return Image(8, 8, 1.0f); }
// White on the left half, black on the right (alpha 1).
Image left_half_patch() {
    // Alpha is channel 3 and stays 1 everywhere, so the black half differs from the white half in
    // colour alone.
    return Image::from(8, 8, [](std::size_t x, std::size_t, int c) { return c == 3 || x < 4 ? 1.0f : 0.0f; });
}

// Bounds are half-open, and the region must not be empty, since the sum is divided by its area.
// The sum is kept in double so that rounding stays far below the tolerances used.
float mean_over(const Image& image, std::size_t x0, std::size_t x1, std::size_t y0, std::size_t y1, int c) {
    double sum = 0;
    for (std::size_t y = y0; y < y1; ++y)
        for (std::size_t x = x0; x < x1; ++x) sum += image.at(x, y, c);
    return float(sum / double((x1 - x0) * (y1 - y0)));
}

TEST(PatchKernels, DrawDarkOnAPositiveAndLightOnANegative) {
    GpuQueue queue;
    const Image grey = testing::flat(W, H, 0.5f);
    struct Case {
        float opacity;
        bool negative;
        float centre;
    };
    // A positive patch scales the picture down and a negative one moves it towards 1. At opacity
    // 0.5 on grey 0.5 that gives 0.5 * (1 - 0.5) = 0.25 and 0.5 + 0.5 * (1 - 0.5) = 0.75.
    const Case cases[] = {{1.0f, false, 0.0f}, {1.0f, true, 1.0f}, {0.5f, false, 0.25f}, {0.5f, true, 0.75f}};
    for (const Case& c : cases) {
        const Image out = draw(queue, grey, white_patch(), centred(c.opacity, c.negative));
        // The 16 x 16 square about the centre (24..40, 16..32).
        EXPECT_NEAR(out.at(32, 24, 0), c.centre, 1e-5f) << c.opacity << " " << c.negative;
        EXPECT_NEAR(out.at(26, 18, 1), c.centre, 1e-5f);
        // x = 20 lies left of the patch's edge at 24, and in the next check y = 36 lies below its
        // edge at 32. Both compare exactly, as an untouched pixel must not change even by
        // rounding.
        EXPECT_EQ(out.at(20, 24, 0), 0.5f) << "outside the patch";
        EXPECT_EQ(out.at(32, 36, 2), 0.5f);
        EXPECT_EQ(out.at(32, 24, 3), 1.0f) << "alpha kept";
    }
}

// The picture mask weights the patch: none on the gate (mask 0), half where
// the mask is one half, all of it inside the picture. A mask of another size
// is sampled at the pixel centres.
TEST(PatchKernels, ThePictureMaskKeepsPatchesOffTheGate) {
    GpuQueue queue;
    const Image grey = testing::flat(W, H, 0.5f);
    const auto gate_left = [](std::size_t width, std::size_t height) {
        // The steps are placed by fractions of the width, so both masks describe the same layout.
        // At width 64 they fall at x = 32 and 48, at width 16 at x = 8 and 12.
        return Image::from(width, height, [width](std::size_t x, std::size_t, int) {
            return x < width / 2 ? 0.0f : (x < width * 3 / 4 ? 0.5f : 1.0f);
        });
    };
    for (const Image& mask : {gate_left(W, H), gate_left(W / 4, H / 4)}) {
        SCOPED_TRACE(mask.width);
        // A white positive patch over the whole frame, at full opacity.
        PatchPlacement everywhere = centred(1.0f);
        // 8 texels at 10 pixels each make 80 pixels, more than the 64 x 48 frame, so the mask
        // alone decides where the patch shows.
        everywhere.scale[0] = everywhere.scale[1] = 10.0f;
        const Image out =
            draw(queue, grey, white_patch(), everywhere, false, TextureDesc::PixelFormat::rgba32float, mask);
        for (std::size_t y = 0; y < H; ++y) {
            // Columns 10, 40 and 60 lie well away from the mask's steps at 32 and 48. With the
            // small mask, where a texel covers 4 pixels, neighbouring texels there are equal, so
            // interpolation cannot change the expected value.
            EXPECT_EQ(out.at(10, y, 0), 0.5f) << "on the gate";
            EXPECT_NEAR(out.at(40, y, 0), 0.5f * (1.0f - 0.5f), 1e-6f) << "half weight";
            EXPECT_NEAR(out.at(60, y, 0), 0.0f, 1e-6f) << "inside the picture";
        }
    }
}

TEST(PatchKernels, ChromaticityKeepsThePicturesColourUnderTheMark) {
    GpuQueue queue;
    const Image red = Image::from(W, H, [](std::size_t, std::size_t, int c) {
        return c == 0 ? 0.8f : c == 3 ? 1.0f : 0.2f;
    });
    PatchPlacement chromatic = centred(0.5f), grey = centred(0.5f);
    grey.chromaticity = 0.0f;
    const Image kept = draw(queue, red, white_patch(), chromatic);
    // At chromaticity 1 all channels are scaled alike, 0.8 to 0.4 and 0.2 to 0.1, so their ratio,
    // and with it the hue, stays.
    EXPECT_NEAR(kept.at(32, 24, 0), 0.4f, 1e-5f);
    EXPECT_NEAR(kept.at(32, 24, 1), 0.1f, 1e-5f);
    // Darkened to (0.4, 0.1, 0.1), luma 0.16378, its chroma halved.
    const Image greyed = draw(queue, red, white_patch(), grey);
    // Halving the distance to the luma gives 0.16378 + (0.4 - 0.16378) / 2 = 0.28189 for red, and
    // 0.16378 + (0.1 - 0.16378) / 2 = 0.13189 for green.
    EXPECT_NEAR(greyed.at(32, 24, 0), 0.28189f, 1e-4f);
    EXPECT_NEAR(greyed.at(32, 24, 1), 0.13189f, 1e-4f);
}

TEST(PatchKernels, MirrorTurnAndPerspectiveMoveThePatch) {
    GpuQueue queue;
    const Image grey = testing::flat(W, H, 0.5f);
    // The patch covers x 24..40, y 16..32; its halves 24..32 and 32..40.
    const auto left = [](const Image& i) { return mean_over(i, 25, 31, 17, 31, 0); };
    const auto right = [](const Image& i) { return mean_over(i, 33, 39, 17, 31, 0); };
    const auto top = [](const Image& i) { return mean_over(i, 25, 39, 17, 23, 0); };
    const auto bottom = [](const Image& i) { return mean_over(i, 25, 39, 25, 31, 0); };

    const Image plain = draw(queue, grey, left_half_patch(), centred(1.0f));
    // The white half darkens the grey to about 0 while the black half leaves it at 0.5. This
    // unturned result is the reference for the mirrored and turned ones below.
    EXPECT_LT(left(plain), 0.05f);
    EXPECT_GT(right(plain), 0.45f);

    PatchPlacement mirrored = centred(1.0f);
    mirrored.mirror_1 = 1;
    const Image flipped = draw(queue, grey, left_half_patch(), mirrored);
    EXPECT_GT(left(flipped), 0.45f);
    EXPECT_LT(right(flipped), 0.05f);

    PatchPlacement turned = centred(1.0f);
    // Rotation counts in half turns, so 0.5 is 90 degrees.
    turned.rotation = 0.5f;  // a quarter turn
    const Image quarter = draw(queue, grey, left_half_patch(), turned);
    EXPECT_NEAR(left(quarter), right(quarter), 0.05f);
    // After the turn, left and right each hold half of the white area and so agree, while top and
    // bottom differ by about 0.5. The absolute value leaves the direction of the turn open.
    EXPECT_GT(std::fabs(top(quarter) - bottom(quarter)), 0.4f);

    // The perspective takes the texture's unit square to its top-left
    // quarter of the patch: the picture shows only there.
    PatchPlacement shrunk = centred(1.0f);
    // Entries 0 and 4 are the x and y scales of the 3 x 3 matrix. At 0.5 the 16-pixel patch
    // shrinks to 8 pixels, x 24..32 and y 16..24, and the rest of its square must leave the
    // picture exactly as it was.
    shrunk.matrix[0] = 0.5f;
    shrunk.matrix[4] = 0.5f;
    const Image quarter_size = draw(queue, grey, white_patch(), shrunk);
    EXPECT_LT(mean_over(quarter_size, 25, 31, 17, 23, 0), 0.05f);
    EXPECT_EQ(mean_over(quarter_size, 33, 39, 25, 31, 0), 0.5f);
}

// 8-bit and float patch textures are read directly, others through the
// generic reader: each draws the values it holds.
TEST(PatchKernels, EveryPatchFormatDrawsTheValuesItHolds) {
    GpuQueue queue;
    const Image picture = Image::pattern(W, H);
    // The 11 x 9 size and the scrambled values, different in each channel, would show swapped
    // axes, rows or channels. The remainder runs from 0 to 100, so the values stay within 0..1.
    const Image patch = Image::from(11, 9, [](std::size_t x, std::size_t y, int c) {
        return float((x * 37 + y * 91 + std::size_t(c) * 53) % 101) / 100.0f;
    });
    PatchPlacement placement = centred(0.8f);
    placement.rotation = 0.3f;
    placement.scale[0] = 2.5f;
    for (const auto format : {TextureDesc::PixelFormat::rgba8uint, TextureDesc::PixelFormat::rgba16float}) {
        for (const bool in_place : {false, true}) {
            // Storing 0.37 in 8 bits changes it, so the reference first takes the patch through
            // the format's rounding and then draws it as 32-bit float. After that the two draws
            // must agree exactly, hence the tolerance of 0.
            const Image expected = draw(queue, picture, testing::as_stored(patch, format), placement, in_place);
            EXPECT_TRUE(testing::images_near(expected, draw(queue, picture, patch, placement, in_place, format), 0.0f))
                << int(format) << (in_place ? " in place" : "");
        }
    }
}

TEST(PatchKernels, InPlaceLeavesUntouchedPixels) {
    GpuQueue queue;
    const Image picture = Image::pattern(W, H);
    const Image out = draw(queue, picture, white_patch(), centred(1.0f), true);
    EXPECT_EQ(out.at(2, 2, 0), picture.at(2, 2, 0));
    EXPECT_EQ(out.at(60, 40, 1), picture.at(60, 40, 1));
    // Full opacity multiplies the picture by 1 - 1 = 0, so the result is exactly 0 whatever the
    // pattern held here.
    EXPECT_EQ(out.at(32, 24, 0), 0.0f);
}

// No bundle, as a type without one hands it over.
const std::shared_ptr<const PatchBundle>& nullptr_bundle() {
    // Static, because the function returns a reference: a local handle would be gone by the time
    // the caller used it.
    static const std::shared_ptr<const PatchBundle> none;
    return none;
}

// Members are initialised in the order of declaration: the bundle is made from state, and the
// textures from queue and picture, so those must stay above them.
struct Fixture {
    GpuQueue queue;
    states::PatchState state = testing::test_type();
    std::shared_ptr<const PatchBundle> bundle = testing::square_bundle(state, {8, 16}, 4);
    Image picture = Image::pattern(W, H);
    std::shared_ptr<TextureHolder> source = testing::upload(queue, picture);
    std::shared_ptr<TextureHolder> destination = testing::blank(queue, W, H);

    PatchKernel kernel(float amount, PatchKernelOptions options = {},
                       const std::string& library = testing::kernel_library()) {
        // The amount has to be set before the kernel is built, since the kernel takes its settings
        // from state.
        state.amount.value = amount;
        return PatchKernel(queue, state, bundle, options, source, destination, true, library);
    }
};

TEST(PatchKernels, PassesBindUpToFourPatchesAndTheOverlayLast) {
    Fixture f;
    for (int32_t n : {1, 3, 4}) {
        // A new impl for each n, so that the placement count checked at the end comes from this
        // pass alone.
        auto impl = std::make_shared<PatchKernelImpl>(f.state, f.bundle, PatchKernelOptions{});
        PatchNxKernel pass(f.queue, patch_kernel_name(n), 0, n, impl, f.source, f.destination, true,
                           testing::kernel_library());
        testing::RecordingEncoder e;
        const CommandEncoder::Size size = pass.bind(e);
        EXPECT_EQ(size.width, W);
        // Textures at the source, the destination, each patch and the
        // overlay; each patch's placement; nothing else.
        std::set<uint32_t> textures{pa::source.index, pa::destination.index, pa::overlay(n).index}, buffers;
        for (int32_t i = 0; i < n; ++i) {
            textures.insert(pa::patch(i).index);
            buffers.insert(pa::placement(i).index);
        }
        // Looking past the last expected index also catches stray bindings, such as an overlay
        // left at the slot that belongs to another patch count.
        for (uint32_t k = 0; k <= 12; ++k) {
            const bool texture = textures.count(k) != 0;
            const bool buffer = buffers.count(k) != 0;
            EXPECT_EQ(bool(e.texture(k)), texture) << n << " patches, index " << k;
            EXPECT_EQ(bool(e.buffer(k)), buffer) << n << " patches, index " << k;
            if (buffer) {
                EXPECT_EQ(e.buffer(k)->get_length(), 76u);
            }
        }
        // Without a picture mask in the options, one of ones: all picture.
        EXPECT_EQ(testing::download(e.texture(pa::overlay(n).index)).pixels, std::vector<float>(4, 1.0f)) << "overlay";
        EXPECT_EQ(impl->placements.size(), std::size_t(n));
    }
}

TEST(PatchKernels, PatchesWrapAroundTheSelectionAndFallBackWhenItIsEmpty) {
    Fixture f;
    auto impl = std::make_shared<PatchKernelImpl>(f.state, nullptr_bundle(), PatchKernelOptions{});
    for (int i = 0; i < 5; ++i) impl->patches.push_back(testing::blank(f.queue, 2 + i, 2));
    // The pass starts at patch 8 of a selection of 5, and 8 % 5 = 3. Without a bundle, building
    // the pass adds nothing to the five textures put in by hand.
    PatchNxKernel third(f.queue, patch_kernel_name(1), 8, 1, impl, f.source, f.destination, true,
                        testing::kernel_library());
    testing::RecordingEncoder e;
    third.bind(e);
    EXPECT_EQ(e.texture(pa::patch(0).index), impl->patches[3]);

    auto empty = std::make_shared<PatchKernelImpl>(f.state, nullptr_bundle(), PatchKernelOptions{});
    PatchNxKernel pass(f.queue, patch_kernel_name(2), 0, 2, empty, f.source, f.destination, true,
                       testing::kernel_library());
    testing::RecordingEncoder fallback;
    pass.bind(fallback);
    // This has to stop the test on null: two missing textures would compare equal below, and the
    // width check would then go through a null handle.
    ASSERT_TRUE(fallback.texture(pa::patch(0).index));
    EXPECT_EQ(fallback.texture(pa::patch(0).index), fallback.texture(pa::patch(1).index));
    EXPECT_EQ(fallback.texture(pa::patch(0).index)->get_width(), 1u);
}

TEST(PatchKernels, PassPlanRunsOneDispatchPerFourPatches) {
    struct Case {
        float amount;
        uint64_t dispatches;
    };
    // An amount of 9 is drawn as 4 + 4 + 1, so 3 dispatches. An amount of 0 plans no pass, yet one
    // dispatch remains: it brings the source to the destination, as the image check shows.
    for (const Case& c : {Case{0, 1}, Case{3, 1}, Case{4, 1}, Case{9, 3}}) {
        Fixture f;
        PatchKernel kernel = f.kernel(c.amount);
        // Read after the kernel is built, so the difference covers process() alone.
        const uint64_t before = dispatches(f.queue);
        kernel.process();
        EXPECT_EQ(dispatches(f.queue) - before, c.dispatches) << c.amount;
        if (c.amount == 0) {
            EXPECT_TRUE(testing::images_near(f.picture, testing::download(f.destination), 0.0f));
        }
    }
}

// The jittered count: [max(total, 10) - 10, total].
TEST(PatchKernels, JitterDrawsTheFramesCount) {
    struct Case {
        float amount;
        uint64_t fewest, most;  // dispatches
    };
    // For 7 the count lies in [0, 7], which takes 1 or 2 dispatches, 0 patches still costing one.
    // For 20 it lies in [10, 20], from 3 dispatches (4 + 4 + 2) to 5.
    for (const Case& c : {Case{7, 1, 2}, Case{20, 3, 5}}) {
        Fixture f;
        std::set<uint64_t> seen;
        for (int trial = 0; trial < 30; ++trial) {
            // The first flag turns jitter on and the second is freeze. A new kernel is built for
            // each trial, as it would be for each frame.
            PatchKernel kernel = f.kernel(c.amount, {true, false, nullptr});
            const uint64_t before = dispatches(f.queue);
            kernel.process();
            seen.insert(dispatches(f.queue) - before);
        }
        EXPECT_GE(*seen.begin(), c.fewest);
        EXPECT_LE(*seen.rbegin(), c.most);
        EXPECT_GT(seen.size(), 1u) << c.amount;
    }
}

// When no pass can run (here the library has no patch kernels), the picture
// still reaches the destination. Pipelines are cached per queue and kernel
// name, so the passes run on a queue of their own that never met the full
// library.
TEST(PatchKernels, FailedPassesCopyTheSourceThrough) {
    Fixture f;
    // The kernel gets only the raw handle, so something else must keep this queue alive while it
    // runs.
    static const std::shared_ptr<cpu::CommandQueue> own_queue = cpu::Device::system_default().new_command_queue();
    f.state.amount.value = 9;
    PatchKernel kernel(own_queue.get(), f.state, f.bundle, {}, f.source, f.destination, true,
                       VELOTONE_PASS_ONLY_KERNEL_LIBRARY);
    kernel.process();
    EXPECT_TRUE(testing::images_near(f.picture, testing::download(f.destination), 0.0f));
}

}  // namespace
}  // namespace velotone
