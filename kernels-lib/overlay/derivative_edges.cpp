// The edge mask: the gradient of the softened picture's luma.
#include <cmath>
#include <vector>

#include "gpu/cpu/kernel_abi.h"

namespace velotone::kernels {
namespace {

using namespace velotone::cpu::abi;

// Rec. 709 luma of row (y, z) into `out`.
void luma_row(const TextureView& t, int64_t y, uint32_t z, std::vector<float>& scratch, float* out, uint32_t width) {
    const float* p = float_row(t, y, z, scratch.data(), width);
    for (uint32_t x = 0; x < width; ++x)
        out[x] = 0.2126f * p[4 * x] + 0.7152f * p[4 * x + 1] + 0.0722f * p[4 * x + 2];
}

// The luma at position s of a line, linear between samples, clamped.
float line_sample(const float* line, float s, uint32_t length) {
    const float i = std::floor(s);
    const float f = s - i;
    const auto at = [&](float k) { return line[clamp_coordinate(int64_t(k), length)]; };
    return at(i) + (at(i + 1.0f) - at(i)) * f;
}

// With L the Rec. 709 luma of the softened picture and d = max(width, 1):
//   gx = L(x + d, y) - L(x - d, y),  gy = L(x, y + d) - L(x, y - d),
//   e = clamp(strength * sqrt(gx^2 + gy^2), 0, 1),  dst = (e, e, e, 1).
// Samples between pixels are linear; the picture is clamped at its edges.
// 0 softened picture, 1 edge mask, 2 float width, 3 float strength.
void derivative_edges_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = a.textures[0];
    const TextureView& dst = a.textures[1];
    if (!src.data || !dst.data) return;
    const float d = std::max(value<float>(a, 2, 1.0f), 1.0f);
    const float strength = value<float>(a, 3, 1.0f);
    const uint32_t width = columns(a, dst);
    std::vector<float> scratch(4 * std::size_t(width)), centre(width), near(width), far(width), up(width), down(width),
        out(4 * std::size_t(width));
    // The luma line at y + offset, linear between the two rows around it.
    const auto shifted_line = [&](uint32_t y, uint32_t z, float offset, float* line) {
        const int64_t r0 = int64_t(std::floor(float(y) + offset));
        const float f = float(y) + offset - float(r0);
        luma_row(src, r0, z, scratch, near.data(), width);
        luma_row(src, r0 + 1, z, scratch, far.data(), width);
        for (uint32_t x = 0; x < width; ++x) line[x] = near[x] + (far[x] - near[x]) * f;
    };
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        luma_row(src, y, z, scratch, centre.data(), width);
        shifted_line(y, z, -d, up.data());
        shifted_line(y, z, d, down.data());
        for (uint32_t x = 0; x < width; ++x) {
            const float gx = line_sample(centre.data(), float(x) + d, width) -
                             line_sample(centre.data(), float(x) - d, width);
            const float gy = down[x] - up[x];
            const float e = saturate_unit(strength * std::sqrt(gx * gx + gy * gy));
            out[4 * x] = out[4 * x + 1] = out[4 * x + 2] = e;
            out[4 * x + 3] = 1.0f;
        }
        store_row(dst, y, z, out.data(), width);
    });
}

}  // namespace

VELOTONE_KERNEL("kernel_derivative_edges", derivative_edges_rows, no_flags,
                texture_argument("soft", 0, Access::read), texture_argument("edges", 1, Access::write),
                buffer_argument("edge_width", 2), buffer_argument("edge_strength", 3));

}  // namespace velotone::kernels
