/*
 * Runs the edge detector on small pictures and reads its mask back, first as a whole and then its
 * derivative pass alone. The whole detector is given pictures with one step at x = 32, so it is
 * known where the mask must light up and where it must stay dark. The options are, in order, the
 * detail setting, the blur radius of the mask, the distance of the derivative samples and the
 * strength. The derivative pass is compared with a CPU evaluation of its formula, with no blur or
 * resampling in between.
 */
#include "stages/optics/edges_detector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "gpu/function.h"
#include "stages/optics/edges_detector_arguments.h"

#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using testing::blank;
using testing::download;
using testing::GpuQueue;
using testing::Image;
using testing::upload;

TEST(EdgesDetector, DetailsSetTheFirstBlurRadius) {
    GpuQueue queue;
    const std::pair<float, float> cases[] = {{1.0f, 1.0f}, {0.0f, 16.0f}, {0.5f, 8.5f}};
    for (const auto& [details, radius] : cases) {
        const EdgesDetector detector(queue, {details, 2, 3, 4}, nullptr, nullptr);
        EXPECT_FLOAT_EQ(detector.get_blur_radius(), radius) << details;
    }
}

// A vertical step from 0.1 to 0.9 at x = 32.
Image step_picture(std::size_t w, std::size_t h) {
    return Image::from(w, h, [](std::size_t x, std::size_t, int c) { return c == 3 ? 1.0f : x < 32 ? 0.1f : 0.9f; });
}

TEST(EdgesDetector, MarksStepsAndLeavesFlatAreasDark) {
    GpuQueue queue;
    auto destination = blank(queue, 64, 24);
    EdgesDetector detector(queue, {1.0f, 1.0f, 3.0f, 4.0f}, nullptr, nullptr);
    detector.process(upload(queue, step_picture(64, 24)), destination);
    const Image mask = download(destination);
    // Before blurring, pixel 31 compares columns 28 and 34, one on each side of the step: 4 * (0.9
    // - 0.1) = 3.2, which clamps to 1. Pixel 4 compares columns 1 and 7, both 0.1, and gets 0.
    EXPECT_GT(mask.at(31, 12, 0), 0.9f);
    EXPECT_GT(mask.at(32, 12, 0), 0.9f);
    EXPECT_LT(mask.at(4, 12, 0), 1e-3f);
    EXPECT_LT(mask.at(60, 12, 0), 1e-3f);
    EXPECT_EQ(mask.at(31, 12, 0), mask.at(31, 12, 2));
    EXPECT_EQ(mask.at(4, 12, 3), 1.0f);
    // Coarser detail and a wider mask blur spread the mask further out.
    auto wide = blank(queue, 64, 24);
    EdgesDetector(queue, {0.0f, 6.0f, 3.0f, 4.0f}, nullptr, nullptr).process(upload(queue, step_picture(64, 24)), wide);
    EXPECT_GT(download(wide).at(20, 12, 0), mask.at(20, 12, 0) + 0.05f);
}

TEST(EdgesDetector, ResamplesTheMaskIntoTheDestination) {
    GpuQueue queue;
    auto destination = blank(queue, 32, 12);
    EdgesDetector(queue, {1.0f, 0.0f, 2.0f, 4.0f}, nullptr, nullptr)
        .process(upload(queue, step_picture(64, 24)), destination);
    const Image mask = download(destination);
    EXPECT_EQ(mask.width, 32u);
    // At half the width the step falls between columns 15 and 16. The bound is on their sum, so it
    // does not depend on how resampling splits the edge between them.
    EXPECT_GT(mask.at(15, 6, 0) + mask.at(16, 6, 0), 0.9f);
    EXPECT_LT(mask.at(2, 6, 0), 1e-3f);
}

// The derivative pass alone against its formula, at a fractional distance:
// gx = L(x + d) - L(x - d), gy likewise, linear between pixels, clamped at
// the edges; e = clamp(strength * |g|, 0, 1).
TEST(EdgesDetector, DerivativePassFollowsItsFormula) {
    GpuQueue queue;
    const Image soft = Image::from(23, 17, [](std::size_t x, std::size_t y, int c) {
        return 0.5f + 0.3f * std::sin(0.9f * float(x) + 0.4f * float(c)) * std::cos(0.6f * float(y));
    });
    const float d = 2.5f, strength = 3.0f;
    const auto luma = [&](float x, float y) {
        const auto at = [&](long xi, long yi) {
            const std::size_t cx = std::size_t(std::clamp<long>(xi, 0, 22)),
                              cy = std::size_t(std::clamp<long>(yi, 0, 16));
            return 0.2126f * soft.at(cx, cy, 0) + 0.7152f * soft.at(cx, cy, 1) + 0.0722f * soft.at(cx, cy, 2);
        };
        // Must be floor, as a cast truncates towards zero. At pixel 0 the left sample is at -2.5:
        // floor gives x0 = -3 and fx = 0.5, and both neighbours clamp to column 0.
        const long x0 = long(std::floor(x)), y0 = long(std::floor(y));
        const float fx = x - float(x0), fy = y - float(y0);
        // Each derivative shifts one axis by 2.5 and leaves the other whole, so interpolating
        // along a single axis is enough.
        return fx > 0 ? at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx
                      : at(x0, y0) + (at(x0, y0 + 1) - at(x0, y0)) * fy;
    };
    auto edges = blank(queue, 23, 17, TextureDesc::PixelFormat::rgba16float);
    namespace derivative = args::edges_detector;
    Function pass(queue, derivative::kernel, false, "");
    pass.execute([&](CommandEncoder& encoder) {
        encoder.set(upload(queue, soft), derivative::soft);
        encoder.set(edges, derivative::edges);
        encoder.set(d, derivative::edge_width);
        encoder.set(strength, derivative::edge_strength);
        return CommandEncoder::Size{23, 17, 1};
    });
    const Image expected = Image::from(23, 17, [&](std::size_t x, std::size_t y, int c) {
        // The input's alpha varies like its colours, so this also checks that the pass writes 1
        // instead of passing alpha through.
        if (c == 3) return 1.0f;
        const float gx = luma(float(x) + d, float(y)) - luma(float(x) - d, float(y));
        const float gy = luma(float(x), float(y) + d) - luma(float(x), float(y) - d);
        return std::clamp(strength * std::sqrt(gx * gx + gy * gy), 0.0f, 1.0f);
    });
    EXPECT_TRUE(testing::images_near(expected, download(edges), 2e-3f));
}

TEST(EdgesDetector, RadiiTheBlurRefusesThrow) {
    GpuQueue queue;
    // Details 1.2 puts the first blur radius at 16 - 18 = -2; the second set has a mask blur of
    // -1. A mask blur of 0 is valid, as the resampling test uses it.
    const EdgesDetector::Options refused[] = {{1.2f, 1.0f, 1.0f, 1.0f}, {1.0f, -1.0f, 1.0f, 1.0f}};
    for (const auto& options : refused)
        EXPECT_THROW(EdgesDetector(queue, options, nullptr, nullptr)
                         .process(upload(queue, step_picture(40, 8)), blank(queue, 40, 8)),
                     std::runtime_error);
}

}  // namespace
}  // namespace velotone
