// Saturation average: colour smoothed along one axis, luminance kept.
#include <array>

#include "gpu/cpu/kernel_abi.h"
#include "stages/optics/saturation_average_arguments.h"
#include "support/arguments.h"
#include "support/grid_rows.h"
#include "support/rows.h"
#include "support/scratch.h"
#include "support/tone.h"
#include "support/vector_clones.h"

namespace velotone::kernels {
namespace {

using namespace velotone::cpu::abi;
namespace average = args::saturation_average;

// Adds the colour (clamped at 0) and the luminance of n pixels to the sums
// (four floats a pixel: red, green, blue, luminance).
VELOTONE_VECTOR_CLONES void add_colours(const float* __restrict in, float* __restrict sums, uint32_t n) {
    for (uint32_t x = 0; x < n; ++x) {
        const float r = std::max(in[4 * x], 0.0f), g = std::max(in[4 * x + 1], 0.0f), b = std::max(in[4 * x + 2], 0.0f);
        sums[4 * x] += r;
        sums[4 * x + 1] += g;
        sums[4 * x + 2] += b;
        sums[4 * x + 3] += luminance(r, g, b);
    }
}

// Each pixel's own luminance with the window's colour ratios.
void rebuild(const float* own, const float* sums, float* out, uint32_t n) {
    for (uint32_t x = 0; x < n; ++x) {
        const float* p = own + 4 * std::size_t(x);
        const float* s = sums + 4 * std::size_t(x);
        const float grey = std::max(luminance(p[0], p[1], p[2]), 0.0f);
        const float scale = s[3] > 1e-6f ? grey / s[3] : 0.0f;
        float* o = out + 4 * std::size_t(x);
        for (int c = 0; c < 3; ++c) o[c] = s[3] > 1e-6f ? s[c] * scale : p[c];
        o[3] = p[3];
    }
}

// With Y_p the pixel's luminance and, over the 2 size + 1 pixels k along
// the direction (clamped to the edge), the summed colours and luminances,
//   out = Y_p * sum_k rgb_k / sum_k Y_k,  alpha = the pixel's own:
// the window's colour ratio, weighted by light (dark pixels, whose ratios
// are unsteady, count little), at the pixel's own luminance. Two passes
// (rows, then columns) average over a square; luminance and detail stay,
// hue and saturation are smoothed.
// Arguments: stages/optics/saturation_average_arguments.h.
void saturation_average_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = texture(a, average::source);
    const TextureView& dst = texture(a, average::destination);
    const int32_t size = std::max(0, value(a, average::size));
    const std::array<int32_t, 2> direction = value(a, average::direction);
    const uint32_t width = columns(a, dst);
    float* row = thread_scratch(0, 4 * std::size_t(width));
    float* out = thread_scratch(1, 4 * std::size_t(width));
    float* sums = thread_scratch(2, 4 * std::size_t(width));
    if (direction[0] != 0) {
        const uint32_t padded = width + 2 * uint32_t(size);
        float* line = thread_scratch(3, 4 * std::size_t(padded));
        for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
            load_span(src, -int64_t(size), y, z, line, padded);
            std::fill(sums, sums + 4 * std::size_t(width), 0.0f);
            for (int32_t k = 0; k <= 2 * size; ++k) add_colours(line + 4 * std::size_t(k), sums, width);
            rebuild(line + 4 * std::size_t(size), sums, out, width);
            store_row(dst, y, z, out, width);
        });
    } else {
        for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
            std::fill(sums, sums + 4 * std::size_t(width), 0.0f);
            for (int32_t k = -size; k <= size; ++k) {
                load_row(src, int64_t(y) + k, z, row, width);
                add_colours(row, sums, width);
            }
            load_row(src, y, z, row, width);
            rebuild(row, sums, out, width);
            store_row(dst, y, z, out, width);
        });
    }
}

}  // namespace

VELOTONE_KERNEL(average::kernel, saturation_average_rows, no_flags,
                texture_argument("source", average::source, Access::read),
                texture_argument("destination", average::destination, Access::write),
                value_argument("size", average::size), value_argument("direction", average::direction));

}  // namespace velotone::kernels
