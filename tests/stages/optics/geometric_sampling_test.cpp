// The cubic sampler's direct path for half-float pictures against the
// generic pixel reader, position by position.
#include "support/geometric_sampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace velotone {
namespace {

using namespace velotone::kernels;

// A width x height rgba16float picture (and its values as floats) with rows
// padded by three pixels, of varied values: signed, large, subnormal and
// infinite halves among them.
struct HalfPicture {
    uint32_t width, height;
    std::vector<uint16_t> halves;
    std::vector<float> floats;
    TextureView view, float_view;

    HalfPicture(uint32_t w, uint32_t h) : width(w), height(h) {
        const uint32_t pitch = w + 3;
        halves.assign(4 * std::size_t(pitch) * h, 0);
        floats.assign(halves.size(), 0.0f);
        const uint16_t specials[] = {0x8000, 0x0001, 0x03ff, 0x7bff, 0xfbff, 0x7c00, 0x3c00};
        for (std::size_t i = 0; i < halves.size(); ++i) {
            const float v = std::sin(0.37f * float(i)) * (i % 5 == 0 ? 40.0f : 1.0f);
            halves[i] = i % 61 == 7 ? specials[(i / 61) % 7] : float_to_half(v);
            floats[i] = half_to_float(halves[i]);
        }
        view = {halves.data(), w, h, 1, PixelFormat::rgba16float, std::size_t(pitch) * 8, 0};
        float_view = {floats.data(), w, h, 1, PixelFormat::rgba32float, std::size_t(pitch) * 16, 0};
    }
};

// Positions along a line (start + k * step) that crosses the picture and
// its edges: rows and columns near each border, slants, a slight turn.
struct Line {
    float start_x, start_y, step_x, step_y;
};

std::vector<float> sample_line(const TextureView& t, const Line& line, bool direct) {
    float px[CubicTaps::run], py[CubicTaps::run];
    for (uint32_t k = 0; k < CubicTaps::run; ++k) {
        px[k] = line.start_x + float(k) * line.step_x;
        py[k] = line.start_y + float(k) * line.step_y;
    }
    std::vector<float> out(4 * CubicTaps::run);
    if (direct) {
        sample_cubic_run(t, px, py, CubicTaps::run, 0, out.data());
    } else {
        CubicTaps taps;
        cubic_taps(px, py, CubicTaps::run, t.width, t.height, taps);
        gather_taps_any(t, taps, CubicTaps::run, 0, out.data());
    }
    return out;
}

TEST(CubicSampler, HalfPicturesReadDirectlyGiveTheGenericReadersBits) {
#ifdef VELOTONE_HALF_GATHER
    if (!runs_level3_clones()) GTEST_SKIP() << "no x86-64-v3 processor";
#endif
    const float w = 23, h = 17;
    const Line lines[] = {
        {-2.0f, 0.2f, 0.45f, 0.0f},      {-2.0f, 1.49f, 0.45f, 0.0f},    {-2.0f, 1.5f, 0.45f, 0.0f},
        {-2.0f, 8.31f, 0.45f, 0.0f},     {-2.0f, h - 1.5f, 0.45f, 0.0f}, {-2.0f, h - 1.51f, 0.45f, 0.0f},
        {-2.0f, h - 0.1f, 0.45f, 0.0f},  {1.49f, -2.0f, 0.0f, 0.35f},    {w - 1.5f, -2.0f, 0.0f, 0.35f},
        {w - 1.51f, -2.0f, 0.0f, 0.35f}, {-1.0f, -1.0f, 0.4f, 0.3f},     {w + 1.0f, -1.0f, -0.4f, 0.3f},
        {0.5f, 3.25f, 0.984f, 0.002f},   {2.5f, 4.5f, 1.0f, 0.0f},       {-0.5f, -0.5f, 0.391f, 0.282f},
    };
    const HalfPicture picture{uint32_t(w), uint32_t(h)};
    for (std::size_t n = 0; n < std::size(lines); ++n) {
        const std::vector<float> direct = sample_line(picture.view, lines[n], true);
        const std::vector<float> generic = sample_line(picture.view, lines[n], false);
        EXPECT_EQ(std::memcmp(direct.data(), generic.data(), direct.size() * sizeof(float)), 0) << "line " << n;
        // The float picture of the same values gives the same filter.
        const std::vector<float> floats = sample_line(picture.float_view, lines[n], true);
        for (std::size_t i = 0; i < direct.size(); ++i) {
            if (!std::isfinite(floats[i])) continue;
            EXPECT_NEAR(direct[i], floats[i], 1e-5f * (1.0f + std::fabs(floats[i]))) << "line " << n << ", " << i;
        }
    }
}

}  // namespace
}  // namespace velotone
