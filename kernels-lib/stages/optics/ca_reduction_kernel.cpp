// Chromatic-aberration reduction: the correction mask and the correction.
#include <cmath>

#include "stages/optics/ca_reduction_kernel_arguments.h"
#include "support/arguments.h"
#include "support/float4.h"
#include "support/grid_rows.h"
#include "support/pixels.h"
#include "support/resampling.h"
#include "support/rows.h"
#include "support/scratch.h"
#include "support/tone.h"
#include "support/vector_clones.h"

namespace velotone::kernels {
namespace {

namespace overlay = args::ca_reduction_kernel::overlay;
namespace reduction = args::ca_reduction_kernel::reduction;

// Chroma: the colour less its luminance.
VELOTONE_ALWAYS_INLINE void chroma(const float* p, float out[3]) {
    const float grey = luminance(p[0], p[1], p[2]);
    for (int c = 0; c < 3; ++c) out[c] = p[c] - grey;
}

VELOTONE_ALWAYS_INLINE float length3(const float v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The correction mask: where a coloured fringe sits on an edge. A fringe is
// a colour that neither side of the edge has: with C the chroma of the
// working pixel and C_1, C_2 the chroma of the working pixels nearest to the
// points r pixels to either side along the luminance gradient of the
// blurred picture
// (r = 2 + 4 s, s = d / 4, beyond the fringe), the edge of a coloured
// object shares its colour with one side, a fringe between neutral sides
// with none:
//   excess = saturate((|C| - max(|C_1|, |C_2|)) / |C|),
//   m = saturate(2 amount * e * excess * smoothstep(0.01, 0.05, |C| / Y)),
// e the edge mask and Y the pixel's luminance. The pass reads only the
// pixel it writes of the mask.
// Arguments: stages/optics/ca_reduction_kernel_arguments.h (overlay).
void ca_reduction_overlay_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& working = texture(a, overlay::working);
    const TextureView& dst = texture(a, overlay::mask);
    const TextureView& edges = texture(a, overlay::edges);
    const TextureView& blurred = texture(a, overlay::blurred);
    const float amount = value(a, overlay::amount);
    const float reach = 2.0f + 4.0f * std::max(value(a, overlay::spread), 0.0f);
    const uint32_t width = columns(a, dst);
    float* w_row = thread_scratch(0, 4 * std::size_t(width));
    float* e_row = thread_scratch(1, 4 * std::size_t(width));
    float* out = thread_scratch(3, 4 * std::size_t(width));
    float* above = thread_scratch(4, 4 * std::size_t(width));
    float* below = thread_scratch(5, 4 * std::size_t(width));
    float* middle = thread_scratch(6, 4 * std::size_t(width));
    const auto grey_at = [](const float* row, uint32_t x) {
        return luminance(row[4 * x], row[4 * x + 1], row[4 * x + 2]);
    };
    // The working picture's pixel nearest to pixel position (px, py),
    // clamped to the edge.
    const auto sample = [&](float px, float py, uint32_t z, float out3[3]) {
        const int64_t sx = int64_t(std::floor(px)), sy = int64_t(std::floor(py));
        if (working.format == PixelFormat::rgba32float) {
            const float* q = row_pointer<float>(working, clamp_coordinate(sy, working.height), z) +
                             4 * std::size_t(clamp_coordinate(sx, working.width));
            out3[0] = q[0], out3[1] = q[1], out3[2] = q[2];
        } else {
            const float4 q = read_pixel(working, sx, sy, z);
            out3[0] = q.x, out3[1] = q.y, out3[2] = q.z;
        }
    };
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        const float* w = float_row(working, y, z, w_row, width);
        const float* e = float_row(edges, y, z, e_row, width);
        const float* up = float_row(blurred, int64_t(y) - 1, z, above, width);
        const float* down = float_row(blurred, int64_t(y) + 1, z, below, width);
        const float* level = float_row(blurred, y, z, middle, width);
        for (uint32_t x = 0; x < width; ++x) {
            const std::size_t i = 4 * std::size_t(x);
            float own[3];
            chroma(w + i, own);
            const float colour = length3(own);
            const float grey = std::max(luminance(w[i], w[i + 1], w[i + 2]), 1e-4f);
            const float edge = saturate(e[i]);
            float m = 0.0f;
            if (edge > 0.0f && colour > 0.0f) {
                const float gx = grey_at(level, std::min(x + 1, width - 1)) - grey_at(level, x > 0 ? x - 1 : 0);
                const float gy = grey_at(down, x) - grey_at(up, x);
                const float g = std::sqrt(gx * gx + gy * gy);
                const float dx = g > 0.0f ? gx / g * reach : reach, dy = g > 0.0f ? gy / g * reach : 0.0f;
                float side = 0.0f;
                for (const float sign : {-1.0f, 1.0f}) {
                    float q[3], around[3];
                    sample(float(x) + 0.5f + sign * dx, float(y) + 0.5f + sign * dy, z, q);
                    chroma(q, around);
                    side = std::max(side, length3(around));
                }
                const float excess = saturate((colour - side) / colour);
                m = saturate(2.0f * amount * edge * excess * smoothstep(0.01f, 0.05f, colour / grey));
            }
            out[i] = out[i + 1] = out[i + 2] = m;
            out[i + 3] = 1.0f;
        }
        store_row(dst, y, z, out, width);
    });
}

// out += (A * Y(out) / Y(A) - out) * m over n pixels, alpha untouched.
VELOTONE_VECTOR_CLONES void correct_span(const float* __restrict mask, const float* __restrict averaged,
                                         float* __restrict out, uint32_t n) {
    for (uint32_t x = 0; x < n; ++x) {
        const std::size_t i = 4 * std::size_t(x);
        const float m = saturate(mask[i]);
        const float* p = averaged + i;
        const float scale =
            std::max(luminance(out[i], out[i + 1], out[i + 2]), 0.0f) / std::max(luminance(p[0], p[1], p[2]), 1e-4f);
        const float r = out[i] + (std::max(p[0], 0.0f) * scale - out[i]) * m;
        const float g = out[i + 1] + (std::max(p[1], 0.0f) * scale - out[i + 1]) * m;
        const float b = out[i + 2] + (std::max(p[2], 0.0f) * scale - out[i + 2]) * m;
        out[i] = r, out[i + 1] = g, out[i + 2] = b;
    }
}

// The correction at full size: with m the widened mask and A the
// colour-averaged working picture, both enlarged bilinear to the pixel,
//   corrected = Y(src) * A / Y(A)   (the averaged colour at the pixel's own
//                                    luminance),
//   out = src + (corrected - src) * m;  alpha kept.
// Away from fringes m = 0 and the picture is untouched.
// Arguments: stages/optics/ca_reduction_kernel_arguments.h (reduction).
void ca_reduction_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = texture(a, reduction::source);
    const TextureView& dst = texture(a, reduction::destination);
    const TextureView& mask = texture(a, reduction::mask);
    const TextureView& averaged = texture(a, reduction::averaged);
    if (!mask.data || !averaged.data) return;
    const uint32_t width = columns(a, dst);
    const AxisTable& mask_across = cached_axis(Filter::bilinear, mask.width, dst.width);
    const AxisTable& mask_down = cached_axis(Filter::bilinear, mask.height, dst.height);
    const AxisTable& across = cached_axis(Filter::bilinear, averaged.width, dst.width);
    const AxisTable& down = cached_axis(Filter::bilinear, averaged.height, dst.height);
    float* m_row = thread_scratch(1, 4 * std::size_t(width));
    float* a_row = thread_scratch(2, 4 * std::size_t(width));
    float* out = thread_scratch(0, 4 * std::size_t(width));
    const bool in_place = src.data == dst.data;
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        {
            RowScratch scratch(mask.width);
            resample_row(mask, mask_across, mask_down, y, 0, scratch, m_row, width);
        }
        bool any = false;
        for (uint32_t x = 0; x < width; ++x) any |= m_row[4 * std::size_t(x)] > 0.0f;
        if (!any) {
            // Nothing to correct in this row.
            if (!in_place) store_row(dst, y, z, float_row(src, y, z, out, width), width);
            return;
        }
        {
            RowScratch scratch(averaged.width);
            resample_row(averaged, across, down, y, 0, scratch, a_row, width);
        }
        load_row(src, y, z, out, width);
        correct_span(m_row, a_row, out, width);
        store_row(dst, y, z, out, width);
    });
}

}  // namespace

VELOTONE_KERNEL(overlay::kernel, ca_reduction_overlay_rows, reads_own_pixel_only,
                texture_argument("working", overlay::working, Access::read),
                texture_argument("mask", overlay::mask, Access::write),
                texture_argument("edges", overlay::edges, Access::read),
                texture_argument("blurred", overlay::blurred, Access::read), value_argument("amount", overlay::amount),
                value_argument("spread", overlay::spread));
VELOTONE_KERNEL(reduction::kernel, ca_reduction_rows, reads_own_pixel_only,
                texture_argument("source", reduction::source, Access::read),
                texture_argument("destination", reduction::destination, Access::write),
                texture_argument("mask", reduction::mask, Access::read),
                texture_argument("averaged", reduction::averaged, Access::read));

}  // namespace velotone::kernels
