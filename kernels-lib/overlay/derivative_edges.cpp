// The edge mask: the gradient of the softened picture's luma.
#include <cmath>
#include <vector>

#include "gpu/cpu/kernel_abi.h"

namespace velotone::kernels {
namespace {

using namespace velotone::cpu::abi;

// Rec. 709 luma of row (y, z), `pad` columns beyond each edge repeating the
// edge pixel, into `out` (width + 2 pad values).
void padded_luma_row(const TextureView& t, int64_t y, uint32_t z, std::vector<float>& scratch, float* out,
                     uint32_t width, uint32_t pad) {
    load_span(t, -int64_t(pad), y, z, scratch.data(), width + 2 * pad);
    for (uint32_t x = 0; x < width + 2 * pad; ++x)
        out[x] = 0.2126f * scratch[4 * x] + 0.7152f * scratch[4 * x + 1] + 0.0722f * scratch[4 * x + 2];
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
    // Distances beyond the picture read its edge whatever their size.
    const float d = std::min(std::max(value<float>(a, 2, 1.0f), 1.0f), float(std::max(dst.width, dst.height)));
    const float strength = value<float>(a, 3, 1.0f);
    const uint32_t width = columns(a, dst);
    const uint32_t whole = uint32_t(d), pad = whole + 1;
    const float part = d - float(whole);
    const std::size_t line = width + 2 * std::size_t(pad);
    std::vector<float> scratch(4 * line), window, out(4 * std::size_t(width));
    // The luma at row offset k from row y (k in -pad..pad), padded.
    const auto luma = [&](uint32_t y_in_run, int64_t k) { return &window[(y_in_run + pad + k) * line]; };
    // The luma of every row a run of rows reads is taken once.
    for_each_row_run(a, dst, begin, end, [&](uint32_t y0, uint32_t y1, uint32_t z) {
        const std::size_t rows = std::size_t(y1 - y0) + 2 * std::size_t(pad);
        window.resize(rows * line);
        for (std::size_t i = 0; i < rows; ++i)
            padded_luma_row(src, int64_t(y0) - pad + int64_t(i), z, scratch, &window[i * line], width, pad);
        for (uint32_t y = y0; y < y1; ++y) {
            const uint32_t yr = y - y0;
            const float* centre = luma(yr, 0) + pad;
            const float *up0 = luma(yr, -int64_t(whole)) + pad, *up1 = luma(yr, -int64_t(pad)) + pad;
            const float *down0 = luma(yr, whole) + pad, *down1 = luma(yr, pad) + pad;
            for (uint32_t x = 0; x < width; ++x) {
                const float right = centre[x + whole] + (centre[x + pad] - centre[x + whole]) * part;
                const float left =
                    centre[int64_t(x) - whole] + (centre[int64_t(x) - pad] - centre[int64_t(x) - whole]) * part;
                const float below = down0[x] + (down1[x] - down0[x]) * part;
                const float above = up0[x] + (up1[x] - up0[x]) * part;
                const float gx = right - left, gy = below - above;
                const float e = saturate_unit(strength * std::sqrt(gx * gx + gy * gy));
                out[4 * x] = out[4 * x + 1] = out[4 * x + 2] = e;
                out[4 * x + 3] = 1.0f;
            }
            store_row(dst, y, z, out.data(), width);
        }
    });
}

}  // namespace

VELOTONE_KERNEL("kernel_derivative_edges", derivative_edges_rows, no_flags,
                texture_argument("soft", 0, Access::read), texture_argument("edges", 1, Access::write),
                buffer_argument("edge_width", 2), buffer_argument("edge_strength", 3));

}  // namespace velotone::kernels
