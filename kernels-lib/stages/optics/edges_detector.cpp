// The edge mask: the gradient of the softened picture's luma.
#include <cmath>
#include <vector>

#include "gpu/cpu/kernel_abi.h"
#include "stages/optics/edges_detector_arguments.h"
#include "support/arguments.h"
#include "support/grid_rows.h"
#include "support/pixel_lanes.h"
#include "support/pixels.h"
#include "support/rows.h"

namespace velotone::kernels {
namespace {

using namespace velotone::cpu::abi;
namespace derivative = args::edges_detector;

// out[i] = Rec. 709 luma of the RGBA pixel i of `pixels`, for n pixels.
void luma_span(const float* __restrict pixels, float* __restrict out, std::size_t n) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) store_lanes4(out + i, luma_lanes(pixels + 4 * i));
    for (; i < n; ++i) out[i] = rec709_luma(pixels[4 * i], pixels[4 * i + 1], pixels[4 * i + 2]);
}

// Rec. 709 luma of row (y, z), `pad` columns beyond each edge repeating the
// edge pixel, into `out` (width + 2 pad values). Float rows are read in
// place.
void padded_luma_row(const TextureView& t, int64_t y, uint32_t z, std::vector<float>& scratch, float* out,
                     uint32_t width, uint32_t pad) {
    const std::size_t n = width + 2 * std::size_t(pad);
    if (t.format != PixelFormat::rgba32float || t.width == 0) {
        load_span(t, -int64_t(pad), y, z, scratch.data(), uint32_t(n));
        return luma_span(scratch.data(), out, n);
    }
    const float* row = row_pointer<float>(t, clamp_coordinate(y, t.height), clamp_coordinate(z, t.depth));
    // Columns -pad .. width + pad - 1: those inside the texture read in
    // place, the others its edge pixel.
    const std::size_t inside = std::min<std::size_t>(t.width, width + std::size_t(pad));
    const float left = rec709_luma(row[0], row[1], row[2]);
    const float* last = row + 4 * (std::size_t(t.width) - 1);
    const float right = rec709_luma(last[0], last[1], last[2]);
    std::fill(out, out + pad, left);
    luma_span(row, out + pad, inside);
    std::fill(out + pad + inside, out + n, right);
}

// clamp(v, 0, 1) as two selects, which vectorise; not a number gives 0.
template <typename T>
inline T unit_clamp(T v) {
    const T zero{}, one = zero + 1.0f;
    v = v > zero ? v : zero;
    return v < one ? v : one;
}

inline float root(float v) { return std::sqrt(v); }
inline PixelLanes root(PixelLanes v) {
#if defined(__SSE__)
    return PixelLanes(_mm_sqrt_ps(__m128(v)));
#else
    for (int i = 0; i < 4; ++i) v[i] = std::sqrt(v[i]);
    return v;
#endif
}

// The edge value of the pixel at column x (or the four from x) of the
// luma rows (centre, the rows `whole` and `pad` above and below).
template <typename T, class Load>
inline T edge_value(const Load& load, const float* centre, const float* up0, const float* up1, const float* down0,
                    const float* down1, int64_t x, uint32_t whole, uint32_t pad, float part, float strength) {
    const T c_whole = load(centre + x + whole), c_pad = load(centre + x + pad);
    const T c_back_whole = load(centre + x - int64_t(whole)), c_back_pad = load(centre + x - int64_t(pad));
    const T right = c_whole + (c_pad - c_whole) * part;
    const T left = c_back_whole + (c_back_pad - c_back_whole) * part;
    const T d0 = load(down0 + x), d1 = load(down1 + x), u0 = load(up0 + x), u1 = load(up1 + x);
    const T below = d0 + (d1 - d0) * part;
    const T above = u0 + (u1 - u0) * part;
    const T gx = right - left, gy = below - above;
    return unit_clamp(strength * root(gx * gx + gy * gy));
}

// With L the Rec. 709 luma of the softened picture and d = max(width, 1):
//   gx = L(x + d, y) - L(x - d, y),  gy = L(x, y + d) - L(x, y - d),
//   e = clamp(strength * sqrt(gx^2 + gy^2), 0, 1),  dst = (e, e, e, 1).
// Samples between pixels are linear; the picture is clamped at its edges.
// Arguments: stages/optics/edges_detector_arguments.h.
void derivative_edges_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = texture(a, derivative::soft);
    const TextureView& dst = texture(a, derivative::edges);
    if (!src.data || !dst.data) return;
    // Distances beyond the picture read its edge whatever their size.
    const float d =
        std::min(std::max(value(a, derivative::edge_width, 1.0f), 1.0f), float(std::max(dst.width, dst.height)));
    const float strength = value(a, derivative::edge_strength, 1.0f);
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
            uint32_t x = 0;
            for (; x + 4 <= width; x += 4) {
                const PixelLanes e =
                    edge_value<PixelLanes>(load_lanes4, centre, up0, up1, down0, down1, x, whole, pad, part, strength);
                for (uint32_t i = 0; i < 4; ++i) store_lanes4(&out[4 * (x + i)], PixelLanes{e[i], e[i], e[i], 1.0f});
            }
            for (; x < width; ++x) {
                const float e = edge_value<float>([](const float* p) { return *p; }, centre, up0, up1, down0, down1, x,
                                                  whole, pad, part, strength);
                out[4 * x] = out[4 * x + 1] = out[4 * x + 2] = e;
                out[4 * x + 3] = 1.0f;
            }
            store_row(dst, y, z, out.data(), width);
        }
    });
}

}  // namespace

VELOTONE_KERNEL(derivative::kernel, derivative_edges_rows, writes_own_rows_only,
                texture_argument("soft", derivative::soft, Access::read),
                texture_argument("edges", derivative::edges, Access::write),
                value_argument("edge_width", derivative::edge_width),
                value_argument("edge_strength", derivative::edge_strength));

}  // namespace velotone::kernels
