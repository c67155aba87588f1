// The line convolution of the fast blur: one pass along rows or columns with
// bilinear tap pairs.
#include <cmath>
#include <vector>

#include "gpu/cpu/kernel_abi.h"
#include "gpu/kernels/fast_blur_arguments.h"
#include "support/arguments.h"
#include "support/float4.h"
#include "support/grid_rows.h"
#include "support/half_float.h"
#include "support/pixels.h"
#include "support/rows.h"
#include "support/tap_sums.h"

namespace velotone::kernels {
namespace {

using namespace velotone::cpu::abi;
namespace fb = args::fast_blur;

// The tap pairs unfolded into the discrete symmetric kernel they sample:
// pair (w, o) with o = i + f reads two linearly filtered samples at +o and
// -o, which puts w (1 - f) on texels +i and -i and w f on +(i + 1) and
// -(i + 1). Offsets at or beyond the line's length all read the edge texel,
// so they are cut to the length. `half[k]` is the weight of +k and of -k;
// half[0] holds the centre's whole weight.
std::vector<float> unfold_taps(const Span<float>& weights, const Span<float>& offsets, int32_t taps, uint32_t length) {
    const std::size_t count = std::min({std::size_t(std::max(taps, 0)), weights.size, offsets.size});
    std::vector<float> half(1, 0.0f);
    for (std::size_t j = 0; j < count; ++j) {
        const float w = weights[j];
        const float o = std::min(std::fabs(offsets[j]), float(length));
        if (!std::isfinite(w) || !std::isfinite(o)) continue;
        const std::size_t i = std::size_t(o);
        const float f = o - float(i);
        if (half.size() < i + 2) half.resize(i + 2, 0.0f);
        half[i] += w * (1.0f - f);
        half[i + 1] += w * f;
    }
    half[0] *= 2.0f;
    return half;
}

// Writes `count` RGBA float pixels into row (y, z) from column x0, clipped
// to the texture.
void store_span(const TextureView& t, uint32_t x0, uint32_t y, uint32_t z, const float* in, uint32_t count) {
    if (!t.data || x0 >= t.width || y >= t.height || z >= t.depth) return;
    count = std::min(count, t.width - x0);
    if (t.format == PixelFormat::rgba32float) {
        std::memcpy(row_pointer<float>(t, y, z) + 4 * std::size_t(x0), in, std::size_t(count) * 16);
    } else if (t.format == PixelFormat::rgba16float) {
        float_to_half_row(in, row_pointer<uint16_t>(t, y, z) + 4 * std::size_t(x0), std::size_t(count) * 4);
    } else {
        for (uint32_t x = 0; x < count; ++x) {
            const float* p = in + 4 * std::size_t(x);
            write_pixel(t, x0 + x, y, z, float4{p[0], p[1], p[2], p[3]});
        }
    }
}

// The column pass over rows [begin, end) of the grid, in strips of columns.
// A float source is read in place; any other has each input row a strip
// needs converted once into a float window that stays in cache while the
// strip's output rows are summed from it.
void convolve_columns(const Arguments& a, const TextureView& src, const TextureView& dst,
                      const std::vector<float>& half, uint32_t begin, uint32_t end) {
    constexpr uint32_t strip = 256;
    const int64_t reach = int64_t(half.size()) - 1;
    const uint32_t width = columns(a, dst);
    if (width == 0) return;
    const bool in_place = src.format == PixelFormat::rgba32float && width <= src.width;
    std::vector<float> window, out(4 * std::size_t(std::min(strip, width)));
    for_each_row_run(a, dst, begin, end, [&](uint32_t y0, uint32_t y1, uint32_t z) {
        const int64_t first = int64_t(y0) - reach;
        const std::size_t rows = std::size_t(y1 - y0) + 2 * std::size_t(reach);
        for (uint32_t x0 = 0; x0 < width; x0 += strip) {
            const uint32_t w = std::min(strip, width - x0);
            const std::size_t n = 4 * std::size_t(w);
            if (!in_place) {
                window.resize(rows * n);
                for (std::size_t i = 0; i < rows; ++i) load_span(src, x0, first + int64_t(i), z, &window[i * n], w);
            }
            // Input row r (clamped to the edge) from column x0.
            const auto input = [&](int64_t r) -> const float* {
                if (!in_place) return &window[std::size_t(r - first) * n];
                return row_pointer<float>(src, clamp_coordinate(r, src.height), clamp_coordinate(z, src.depth)) +
                       4 * std::size_t(x0);
            };
            for (uint32_t y = y0; y < y1; ++y) {
                const float* centre = input(y);
                for (std::size_t i = 0; i < n; ++i) out[i] = half[0] * centre[i];
                for (int64_t k = 1; k <= reach; ++k) {
                    const float wk = half[std::size_t(k)];
                    const float* up = input(int64_t(y) - k);
                    const float* down = input(int64_t(y) + k);
                    for (std::size_t i = 0; i < n; ++i) out[i] += wk * (up[i] + down[i]);
                }
                store_span(dst, x0, y, z, out.data(), w);
            }
        }
    });
}

// out(p) = sum_j w_j * (in(p + o_j d) + in(p - o_j d)), the samples linear
// between the two nearest texels along the direction d, and texels beyond
// the edge repeating the edge texel. d = (1, 0) runs along rows, any
// direction with a non-zero y along columns. The input is read at the
// output's pixel coordinates.
// Arguments: gpu/kernels/fast_blur_arguments.h.
void convolve_line_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = texture(a, fb::input);
    const TextureView& dst = texture(a, fb::output);
    if (!src.data || !dst.data) return;
    const bool along_rows = value(a, fb::direction)[1] == 0.0f;
    const std::vector<float> half = unfold_taps(buffer(a, fb::weights), buffer(a, fb::offsets), value(a, fb::taps),
                                                along_rows ? dst.width : dst.height);
    const int64_t reach = int64_t(half.size()) - 1;
    const uint32_t width = columns(a, dst);
    const std::size_t n = 4 * std::size_t(width);
    std::vector<float> out(n);
    if (along_rows) {
        std::vector<float> padded(n + 8 * std::size_t(reach));
        for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
            load_span(src, -reach, y, z, padded.data(), uint32_t(width + 2 * reach));
            symmetric_tap_sum(out.data(), padded.data() + 4 * reach, 4, half.data(), reach, n);
            store_row(dst, y, z, out.data(), width);
        });
    } else {
        convolve_columns(a, src, dst, half, begin, end);
    }
}

}  // namespace

VELOTONE_KERNEL(fb::kernel, convolve_line_rows, writes_own_rows_only,
                texture_argument("input", fb::input, Access::read),
                texture_argument("output", fb::output, Access::write), buffer_argument("weights", fb::weights),
                buffer_argument("offsets", fb::offsets), value_argument("taps", fb::taps),
                value_argument("direction", fb::direction));

}  // namespace velotone::kernels
