/*
 * Moves, turns and zooms small pictures with the gate weave kernel and compares the result with
 * positions worked out on the CPU. The weave helper puts the four parameters into a state, builds
 * a kernel from it and runs it with one texture as both source and destination. Whole-pixel moves
 * are checked against shifted pixels, sub-pixel ones against a smooth function that can be
 * evaluated anywhere.
 */
#include "stages/optics/gate_weave_kernel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using testing::download;
using testing::GpuQueue;
using testing::Image;
using testing::images_near;
using testing::upload;

float smooth(float x, float y, int c) { return 0.5f + 0.4f * std::sin(0.19f * x - 0.11f * y + 0.7f * float(c)); }

Image weave(const GpuQueue& queue, const Image& image, float scale, float tx, float ty, float angle) {
    State state;
    state.gate_weave.scale = scale;
    state.gate_weave.translate_x = tx;
    state.gate_weave.translate_y = ty;
    state.gate_weave.angle = angle;
    auto texture = upload(queue, image);
    GateWeaveKernel kernel(queue, state, nullptr, nullptr, false, "");
    kernel.process(texture, texture);  // in place: the weave reads its own copy
    return download(texture);
}

TEST(GateWeaveKernel, AtRestTheFrameIsUnchanged) {
    GpuQueue queue;
    const Image image = Image::pattern(12, 8);
    EXPECT_TRUE(images_near(image, weave(queue, image, 1.0f, 0.0f, 0.0f, 0.0f), 1e-6f));
}

TEST(GateWeaveKernel, TranslationMovesThePictureAndBlackShowsBehindIt) {
    GpuQueue queue;
    const Image image = Image::pattern(20, 10);
    // Two pixels right, one pixel up.
    const Image out = weave(queue, image, 1.0f, 2.0f / 20.0f, -1.0f / 10.0f, 0.0f);
    // Translations are fractions of the frame size, with positive y pointing down. Output pixel
    // (x, y) reads (x - 2, y + 1), so columns 0 and 1 and row 9 come from outside the picture and
    // are 0 in all four channels, alpha included.
    const Image expected = Image::from(20, 10, [&](std::size_t x, std::size_t y, int c) {
        return x < 2 || y >= 9 ? 0.0f : image.at(x - 2, y + 1, c);
    });
    EXPECT_TRUE(images_near(expected, out, 1e-5f));
}

// Sub-pixel rotation and zoom about the centre, against the smooth picture
// evaluated where each pixel's centre comes from.
TEST(GateWeaveKernel, TurnsAndZoomsAboutTheCentreWithCubicFiltering) {
    GpuQueue queue;
    const std::size_t w = 48, h = 32;
    const Image image =
        Image::from(w, h, [](std::size_t x, std::size_t y, int c) { return smooth(x + 0.5f, y + 0.5f, c); });
    // The auto-zoom scale of the default amplitudes: 1 / (1 + sqrt(0.00025)).
    const float scale = 1.0f / (1.0f + std::sqrt(0.00025f));
    // In pixels the shift is 0.0025 * 48 = 0.12 across and -0.0015 * 32 = -0.048 down, so the
    // filter has to interpolate.
    const float angle = 0.01f, tx = 0.0025f, ty = -0.0015f;
    const Image out = weave(queue, image, scale, tx, ty, angle);
    const float cx = w * 0.5f, cy = h * 0.5f;
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x) {
            // This maps output to source, so a scale below 1 (about 0.984 here) reads a smaller
            // area and enlarges the picture.
            const float dx = (x + 0.5f - cx) * scale, dy = (y + 0.5f - cy) * scale;
            // The turn is done in pixels about the centre, and the translation is subtracted after
            // it; the other order would turn the shift as well.
            const float sx = cx + std::cos(angle) * dx - std::sin(angle) * dy - tx * w;
            const float sy = cy + std::sin(angle) * dx + std::cos(angle) * dy - ty * h;
            // Keeps a four-wide cubic inside the picture: at sx = 2 it reads columns 0 to 3, at sx
            // = 46 columns 44 to 47. Nearer the border the smooth function is no longer a fair
            // reference.
            if (sx < 2 || sy < 2 || sx > w - 2 || sy > h - 2) continue;
            for (int c = 0; c < 3; ++c) ASSERT_NEAR(out.at(x, y, c), smooth(sx, sy, c), 4e-3f) << x << ", " << y;
        }
}

TEST(GateWeaveKernel, KeepsTheStateItWasBuiltWithUntilGivenAnother) {
    GpuQueue queue;
    State state;
    state.gate_weave.translate_x = 0.5f;
    GateWeaveKernel kernel(queue, state, nullptr, nullptr, false, "");
    // Changes only the local state; the kernel holds its own copy and must still report 0.5.
    state.gate_weave.translate_x = 0.0f;
    EXPECT_EQ(kernel.get_state().gate_weave.translate_x, 0.5f);
    kernel.set_state(state);
    EXPECT_EQ(kernel.get_state().gate_weave.translate_x, 0.0f);
    // Without textures a run does nothing.
    kernel.process();
}

}  // namespace
}  // namespace velotone
