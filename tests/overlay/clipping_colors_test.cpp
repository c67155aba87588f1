/*
 * Runs the clipping stage on small GPU pictures and compares the result with values worked out on
 * the CPU. In the first test one table supplies both sides: its colours are laid out as a row of
 * blocks, go through upload, process and download, and its marks then say what each block must
 * show. The second test builds the stage without textures, reads its default options and hands the
 * textures to process instead.
 */
#include "overlay/clipping_colors_kernel.h"

#include <gtest/gtest.h>

#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using testing::blank;
using testing::download;
using testing::GpuQueue;
using testing::Image;
using testing::upload;

constexpr float low = 5.0f / 255.0f, high = 250.0f / 255.0f;

enum class Mark { none, clipped, crushed };

struct ClipCase {
    std::array<float, 3> rgb;
    Mark mark;
    // 1 for each channel the mark concerns. Left at zero for Mark::none, where the expected value
    // comes from dimmed().
    std::array<float, 3> colour;  // of the mark
};

float dimmed(const std::array<float, 3>& rgb) {
    // The luma is clamped before it is scaled, so the grey stays within 0.25 to 0.75: {high, high,
    // high} gives 0.25 + 0.5 * 0.980 = 0.740.
    return 0.25f + 0.5f * std::clamp(0.2126f * rgb[0] + 0.7152f * rgb[1] + 0.0722f * rgb[2], 0.0f, 1.0f);
}

// Each channel is compared on its own; a value on a threshold is not marked.
const ClipCase cases[] = {
    {{high + 1e-4f, 0.5f, 0.5f}, Mark::clipped, {1, 0, 0}},
    {{0.5f, 2.0f, 0.5f}, Mark::clipped, {0, 1, 0}},
    {{0.5f, 0.5f, high + 1e-4f}, Mark::clipped, {0, 0, 1}},
    {{1.0f, 1.0f, 0.5f}, Mark::clipped, {1, 1, 0}},
    {{1.0f, 1.0f, 1.0f}, Mark::clipped, {1, 1, 1}},
    {{1.0f, 0.5f, 0.0f}, Mark::clipped, {1, 0, 0}},  // clipped wins over crushed
    {{low - 1e-4f, 0.5f, 0.5f}, Mark::crushed, {1, 0, 0}},
    {{0.5f, -0.2f, 0.5f}, Mark::crushed, {0, 1, 0}},
    {{0.75f, 0.0f, 0.0f}, Mark::crushed, {0, 1, 1}},
    {{0.0f, 0.0f, 0.0f}, Mark::crushed, {1, 1, 1}},
    {{low, 0.5f, high}, Mark::none, {}},
    {{high, high, high}, Mark::none, {}},
    {{low, low, low}, Mark::none, {}},
    {{0.3f, 0.6f, 0.1f}, Mark::none, {}},
};

// Solid for clipped channels, stripes with black for crushed ones, a dimmed
// grey elsewhere; each case fills an 8 x 8 block.
TEST(ClippingColors, MarksExactlyTheChannelsBeyondTheThresholds) {
    GpuQueue queue;
    constexpr std::size_t block = 8;
    const std::size_t width = std::size(cases) * block;
    const Image picture = Image::from(width, block, [&](std::size_t x, std::size_t, int c) {
        // An alpha of 0.75 lets the check below tell a copied alpha from one overwritten with 0 or
        // 1.
        return c == 3 ? 0.75f : cases[x / block].rgb[std::size_t(c)];
    });
    auto destination = blank(queue, width, block);
    ClippingColorsKernel stage(queue, upload(queue, picture), destination);
    stage.set_options({low, high});
    stage.process();
    const Image out = download(destination);
    for (std::size_t y = 0; y < block; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            const ClipCase& c = cases[x / block];
            // x + y from 0 to 3 shows the colour, 4 to 7 black, 8 to 11 the colour again. One
            // period is 8 pixels, the width of a block, so each block starts at the same phase.
            const bool stripe = (x + y) / 4 % 2 == 0;
            for (std::size_t k = 0; k < 3; ++k) {
                const float expected = c.mark == Mark::none      ? dimmed(c.rgb)
                                       : c.mark == Mark::clipped ? c.colour[k]
                                       : stripe                  ? c.colour[k]
                                                                 : 0.0f;
                ASSERT_FLOAT_EQ(out.at(x, y, int(k)), expected) << "case " << x / block << " at " << x << ", " << y;
            }
            EXPECT_EQ(out.at(x, y, 3), 0.75f);
        }
}

TEST(ClippingColors, WithoutOptionsTheThresholdsAreZeroAndOne) {
    GpuQueue queue;
    ClippingColorsKernel stage(queue, nullptr, nullptr);
    EXPECT_EQ(stage.get_options().low_threshold, 0.0f);
    EXPECT_EQ(stage.get_options().high_threshold, 1.0f);
    // With the first test's options 0.01 would be crushed and 0.99 clipped; here both must stay
    // grey, and only 1.01 lies beyond a threshold.
    const Image picture = Image::from(3, 1, [](std::size_t x, std::size_t, int) {
        return x == 0 ? 0.01f : x == 1 ? 0.99f : 1.01f;
    });
    auto destination = blank(queue, 3, 1);
    stage.process(upload(queue, picture), destination);
    const Image out = download(destination);
    EXPECT_FLOAT_EQ(out.at(0, 0, 0), dimmed({0.01f, 0.01f, 0.01f}));
    EXPECT_FLOAT_EQ(out.at(1, 0, 0), dimmed({0.99f, 0.99f, 0.99f}));
    EXPECT_EQ(out.at(2, 0, 0), 1.0f);
}

}  // namespace
}  // namespace velotone
