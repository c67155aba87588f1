/*
 * Checks FastBlur first by its numbers, then by its pictures. The number tests compare the step,
 * weights and offsets derived from a radius with known values, and need no textures. The picture
 * tests run the blur on a GPU queue and compare the result with a convolution on the CPU, with the
 * unblurred picture, or with a second blur that has to agree. Where two runs must take the same
 * path the tolerance is zero; where rounding enters it is small but not zero.
 */
#include "gpu/kernels/fast_blur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "gpu/kernels/unary_kernel.h"
#include "gpu/memory_holder.h"
#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using testing::download;
using testing::GpuQueue;
using testing::Image;
using testing::images_near;
using testing::upload;
using Mode = FastBlur::Mode;

// The count comes from the buffer's own length, so comparing it with the number of taps also
// checks the allocation. That length has to be a multiple of four, since the copy asks for all of
// it.
std::vector<float> buffer_floats(const std::shared_ptr<MemoryHolder>& buffer) {
    std::vector<float> values(buffer->get_length() / sizeof(float));
    EXPECT_FALSE(buffer->get_contents(values.data(), buffer->get_length()));
    return values;
}

// One radius and mode with the step and number of tap pairs they must give. Empty weights or
// offsets leave only the counts and the sum of the weights to be checked.
struct TapCase {
    float radius;
    Mode mode;
    float step;
    std::size_t taps;
    std::vector<float> weights;  // leading weights to check (all when as many as taps)
    std::vector<float> offsets;
};

class FastBlurTapsTest : public ::testing::TestWithParam<TapCase> {};

TEST_P(FastBlurTapsTest, StepAndTapPairs) {
    const TapCase& c = GetParam();
    GpuQueue queue;
    const FastBlur blur(queue, nullptr, nullptr, c.mode, false, c.radius);
    const FastBlur::Options& options = blur.get_options();
    EXPECT_EQ(options.step, c.step);
    ASSERT_EQ(options.taps, int32_t(c.taps));
    EXPECT_EQ(options.max_radius, 17);
    const std::vector<float> weights = buffer_floats(options.weights);
    const std::vector<float> offsets = buffer_floats(options.offsets);
    ASSERT_EQ(weights.size(), c.taps);
    ASSERT_EQ(offsets.size(), c.taps);
    // A pair joins two neighbouring kernel weights, with the centre halved because both sides
    // count it. For gaussian radius 1 the kernel is 1 at the centre and 0.1054 beside it, so the
    // offset is 0.1054 / (0.5 + 0.1054) = 0.1741.
    for (std::size_t j = 0; j < c.weights.size(); ++j) EXPECT_NEAR(weights[j], c.weights[j], 5e-5f) << "pair " << j;
    for (std::size_t j = 0; j < c.offsets.size(); ++j) EXPECT_NEAR(offsets[j], c.offsets[j], 5e-5f) << "pair " << j;
    // Each pair weighs two samples: the pairs sum to one half.
    EXPECT_NEAR(std::accumulate(weights.begin(), weights.end(), 0.0f), 0.5f, 1e-5f);
    EXPECT_EQ(blur.get_radius().x, c.radius);
    EXPECT_EQ(blur.get_radius().w, c.radius);
}

INSTANTIATE_TEST_SUITE_P(
    Radii, FastBlurTapsTest,
    ::testing::Values(TapCase{0.0f, Mode::gaussian, 1, 1, {0.5f}, {0.0f}},
                      TapCase{1.0f, Mode::gaussian, 1, 1, {0.5f}, {0.1741f}},
                      TapCase{3.0f, Mode::gaussian, 1, 3, {0.3608f, 0.1335f, 0.0057f}, {0.6090f, 2.2227f, 4.0953f}},
                      TapCase{1.0f, Mode::spline, 1, 3, {0.3608f, 0.1335f, 0.0057f}, {0.6090f, 2.2227f, 4.0953f}},
                      TapCase{24.0f, Mode::gaussian, 1, 17, {}, {}}, TapCase{24.05f, Mode::gaussian, 2, 9, {}, {}},
                      TapCase{100.0f, Mode::gaussian, 8, 9, {}, {}}, TapCase{24.0f, Mode::spline, 1, 28, {}, {}}));

TEST(FastBlurTaps, SplinePairsDependOnTheRoundedRadiusOnly) {
    // 4.3 / sqrt 2 is 3.04 and 5 / sqrt 2 is 3.54; both round up to 4 and so share one spline.
    const FastBlurTaps a = fast_blur_taps(4.3f, Mode::spline);
    const FastBlurTaps b = fast_blur_taps(5.0f, Mode::spline);
    EXPECT_EQ(a.weights, b.weights);
    EXPECT_EQ(a.offsets, b.offsets);
    EXPECT_EQ(a.step, 1.0f);
}

TEST(FastBlurTaps, RadiusHundredRunsAtStepEightWithNinePairs) {
    // x = 100 / sqrt 2 halved three times: 8.8388, so ceil(x) = 9 pairs.
    const FastBlurTaps taps = fast_blur_taps(100.0f, Mode::gaussian);
    EXPECT_EQ(taps.step, 8.0f);
    EXPECT_EQ(taps.weights.size(), 9u);
    // Asking for step 8 directly must give the same weights as the search that arrives at it.
    EXPECT_EQ(taps.weights, fast_blur_taps_at_step(100.0f, Mode::gaussian, 8.0f).weights);
}

TEST(FastBlur, RejectsRadiiOutsideTheDomainAndKeepsItsTaps) {
    GpuQueue queue;
    // NaN needs its own place here, because a comparison such as radius < 0 is false for it.
    for (const float bad : {-1.0f, -0.001f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
        EXPECT_THROW(FastBlur(queue, nullptr, nullptr, Mode::gaussian, false, bad), std::runtime_error) << bad;
        FastBlur blur(queue, nullptr, nullptr, Mode::spline, false, 3.0f);
        // This copy keeps the first buffer alive, so the comparison below shows that the refused
        // radius left the very same buffer in place, not an equal one.
        const auto weights = blur.get_options().weights;
        EXPECT_THROW(blur.set_radius(bad), std::runtime_error) << bad;
        EXPECT_EQ(blur.get_options().weights, weights);
        EXPECT_EQ(blur.get_options().taps, int32_t(fast_blur_taps(3.0f, Mode::spline).weights.size()));
        EXPECT_EQ(blur.get_radius().x, 3.0f);
    }
}

// Clamp-to-edge separable convolution of every channel with kernel k.
Image convolve_reference(const Image& in, const std::vector<float>& k) {
    // The kernel needs an odd length to have a centre: 11 weights give h = 5, and i + h runs from
    // 0 to 10.
    const int h = int(k.size() / 2);
    const auto pass = [&](const Image& src, bool rows) {
        Image out(src.width, src.height);
        for (std::size_t y = 0; y < src.height; ++y)
            for (std::size_t x = 0; x < src.width; ++x)
                for (int c = 0; c < 4; ++c) {
                    double sum = 0.0;
                    for (int i = -h; i <= h; ++i) {
                        // The sum is signed because x is not: x = 0 with i = -5 would wrap round
                        // instead of clamping to 0. At the far side of a picture 37 wide, 35 + 5
                        // clamps to 36.
                        const long sx = rows ? std::clamp<long>(long(x) + i, 0, long(src.width) - 1) : long(x);
                        const long sy = rows ? long(y) : std::clamp<long>(long(y) + i, 0, long(src.height) - 1);
                        sum += k[std::size_t(i + h)] * src.at(std::size_t(sx), std::size_t(sy), c);
                    }
                    out.at(x, y, c) = float(sum);
                }
        return out;
    };
    return pass(pass(in, true), false);
}

// Values run from about 0.1 to 1.0. The phase moves with the channel, so mixed-up channels show,
// and the checkerboard adds detail at the scale of one texel.
Image wavy(std::size_t w, std::size_t h) {
    return Image::from(w, h, [](std::size_t x, std::size_t y, int c) {
        return 0.5f + 0.4f * std::sin(0.7f * float(x) + float(c)) * std::cos(0.45f * float(y)) + ((x ^ y) & 1) * 0.1f;
    });
}

struct ReferenceCase {
    float radius;
    Mode mode;
    // Builds the full kernel that the tap pairs stand for. Lengths have the form 4n - 1, so they
    // are odd; the radius must be above zero, as zero would give a length of -1.
    std::vector<float> kernel() const {
        std::vector<float> k;
        const float x = radius / 1.4142135f;
        if (mode == Mode::gaussian) {
            make_gaussian_weights(k, 4 * int(std::ceil(x)) - 1, 2.0f * x / 3.0f);
        } else if (std::ceil(x) > 2.0f) {
            // Reached from a radius of about 2.83 upwards. Radius 5 has x = 3.54, rounded up to 4,
            // and so a length of 15.
            make_bspline_weights(k, 4.0f * std::ceil(x) - 1.0f);
        } else {
            make_gaussian_weights(k, 4 * int(std::ceil(3.0f * x)) - 1, 2.0f * x);
        }
        return k;
    }
};

class FastBlurReferenceTest : public ::testing::TestWithParam<ReferenceCase> {};

// At step 1 the tap pairs sample exactly the mode's kernel.
TEST_P(FastBlurReferenceTest, MatchesTheKernelConvolution) {
    const ReferenceCase& c = GetParam();
    GpuQueue queue;
    const Image picture = wavy(37, 29);
    auto source = upload(queue, picture);
    auto destination = testing::blank(queue, 37, 29);
    FastBlur blur(queue, source, destination, c.mode, false, c.radius);
    blur.process();
    // The passes meet in a half-float texture.
    EXPECT_TRUE(images_near(convolve_reference(picture, c.kernel()), download(destination), 2e-3f));
}

// All five radii stay at step 1, the largest having x = 8.49 against the limit of 17. A radius
// that needs a larger step does not belong here, since the pairs would no longer sample this
// kernel.
INSTANTIATE_TEST_SUITE_P(Kernels, FastBlurReferenceTest,
                         ::testing::Values(ReferenceCase{1.0f, Mode::gaussian}, ReferenceCase{3.0f, Mode::gaussian},
                                           ReferenceCase{12.0f, Mode::gaussian}, ReferenceCase{1.0f, Mode::spline},
                                           ReferenceCase{5.0f, Mode::spline}));

TEST(FastBlur, RadiusZeroCopiesTheSourceExactly) {
    GpuQueue queue;
    const Image picture = Image::pattern(9, 7);
    auto destination = testing::blank(queue, 9, 7);
    // The single pair has weight 0.5 and offset 0, so both of its samples fall on the texel
    // itself.
    FastBlur(queue, upload(queue, picture), destination, false, 0.0f).process();
    EXPECT_TRUE(images_near(picture, download(destination), 0.0f));
}

TEST(FastBlur, KeepsAFlatPictureFlatAtEveryStep) {
    GpuQueue queue;
    // Both sides leave a remainder of one at steps 2 and 8, which the three radii reach besides
    // step 1. Weights that did not sum to one, or a border read as black, would change the flat
    // value.
    const Image flat(1921, 41, 0.625f);
    for (const float radius : {3.0f, 24.05f, 100.0f}) {
        auto destination = testing::blank(queue, 1921, 41);
        FastBlur(queue, upload(queue, flat), destination, false, radius).process();
        EXPECT_TRUE(images_near(flat, download(destination), 1e-3f)) << "radius " << radius;
    }
}

TEST(FastBlur, RunsInPlaceAtAnyStep) {
    GpuQueue queue;
    const Image picture = wavy(96, 64);
    // These radii run at steps 1, 2 and 4. The blur into a separate texture is the reference, so
    // reading texels that the blur has already overwritten would show as a difference.
    for (const float radius : {3.0f, 30.0f, 60.0f}) {
        auto separate = testing::blank(queue, 96, 64);
        FastBlur(queue, upload(queue, picture), separate, false, radius).process();
        auto shared = upload(queue, picture);
        FastBlur(queue, shared, shared, false, radius).process();
        EXPECT_TRUE(images_near(download(separate), download(shared), 0.0f)) << "radius " << radius;
    }
}

TEST(FastBlur, ANewRadiusStartsFromStepOne) {
    GpuQueue queue;
    const Image picture = wavy(64, 48);
    auto reused = testing::blank(queue, 64, 48);
    // Radius 100 leaves the step at 8. If the next radius searched on from there, 5 would be
    // blurred far too coarsely.
    FastBlur blur(queue, nullptr, nullptr, false, 100.0f);
    blur.set_radius(5.0f);
    EXPECT_EQ(blur.get_options().step, 1.0f);
    blur.process(upload(queue, picture), reused);
    auto fresh = testing::blank(queue, 64, 48);
    FastBlur(queue, upload(queue, picture), fresh, false, 5.0f).process();
    EXPECT_TRUE(images_near(download(fresh), download(reused), 0.0f));
}

TEST(FastBlur, LargeRadiiOnPicturesSmallerThanTheStepKeepOnePassTexel) {
    // At step 8 these pictures would have no pass texels on one side; the
    // blur lowers the step until both sides keep one.
    GpuQueue queue;
    // 300 x 2 would keep 37 texels across at step 8 but none down, so the shorter side has to
    // decide the step.
    const std::pair<std::size_t, std::size_t> sizes[] = {{5, 3}, {1, 1}, {300, 2}};
    for (const auto& [w, h] : sizes) {
        const Image flat(w, h, 0.375f);
        auto destination = testing::blank(queue, w, h);
        FastBlur(queue, upload(queue, flat), destination, false, 100.0f).process();
        EXPECT_TRUE(images_near(flat, download(destination), 1e-3f)) << w << " x " << h;
    }
}

}  // namespace
}  // namespace velotone
