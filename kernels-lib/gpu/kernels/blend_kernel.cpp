// The blend kernel: mixes an overlay into the picture.
#include "gpu/cpu/kernel_abi.h"
#include "gpu/kernels/blend_kernel_arguments.h"
#include "support/arguments.h"
#include "support/float4.h"
#include "support/grid_rows.h"
#include "support/pixels.h"
#include "support/resampling.h"
#include "support/rows.h"
#include "support/sampling.h"
#include "support/scratch.h"
#include "support/streaming.h"
#include "support/vector_clones.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace velotone::kernels {
namespace {

using namespace velotone::cpu::abi;
namespace bk = args::blend_kernel;

// d = s + (o - s) * k (mix) or s + o * k (add) per channel over n pixels;
// alpha as the colours when blend_alpha is set, else the source's.
template <bool add, bool blend_alpha>
VELOTONE_VECTOR_CLONES void blend_span(const float* s, const float* o, float* d, const float* k, std::size_t n) {
    for (std::size_t i = 0; i < 4 * n; ++i) {
        const int c = int(i & 3);
        const float mixed = add ? s[i] + o[i] * k[c] : s[i] + (o[i] - s[i]) * k[c];
        d[i] = blend_alpha || c != 3 ? mixed : s[i];
    }
}

#if defined(__x86_64__)
// The same with streaming stores into 16-byte aligned float pixels: for
// frames larger than the caches, whose destination is not worth caching.
void blend_span_streaming(bool add, bool blend_alpha, const float* s, const float* o, float* d, const float* k,
                          std::size_t n) {
    const __m128 gain = _mm_loadu_ps(k);
    const __m128 keep_alpha = _mm_castsi128_ps(_mm_set_epi32(blend_alpha ? 0 : -1, 0, 0, 0));
    for (std::size_t x = 0; x < n; ++x) {
        const __m128 source = _mm_loadu_ps(s + 4 * x), overlay = _mm_loadu_ps(o + 4 * x);
        const __m128 mixed = add ? _mm_add_ps(source, _mm_mul_ps(overlay, gain))
                                 : _mm_add_ps(source, _mm_mul_ps(_mm_sub_ps(overlay, source), gain));
        _mm_stream_ps(d + 4 * x, _mm_or_ps(_mm_and_ps(keep_alpha, source), _mm_andnot_ps(keep_alpha, mixed)));
    }
}
#endif

void blend_span(bool add, bool blend_alpha, const float* s, const float* o, float* d, const float* k, std::size_t n) {
    if (add)
        blend_alpha ? blend_span<true, true>(s, o, d, k, n) : blend_span<true, false>(s, o, d, k, n);
    else
        blend_alpha ? blend_span<false, true>(s, o, d, k, n) : blend_span<false, false>(s, o, d, k, n);
}

// Per channel c of RGB, with k = opacity * mask_c(u, v):
//   option_a = 0 (mix):      dst = src + (overlay - src) * k
//   option_a != 0 (add):     dst = src + overlay * k
// Alpha follows the same rule when option_b != 0 and keeps the source's
// alpha when option_b = 0. Overlay and mask are sampled at the pixel's
// normalised coordinates (bilinear, clamped), so a 1 x 1 mask of ones means
// no masking; without an overlay the source is copied. A source of another
// size than the destination is sampled the same way.
// Arguments: gpu/kernels/blend_kernel_arguments.h.
void blend_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = texture(a, bk::source);
    const TextureView& dst = texture(a, bk::destination);
    const TextureView& overlay = texture(a, bk::overlay);
    const TextureView& mask = texture(a, bk::mask);
    const bool has_mask = value(a, bk::has_mask) != 0 && mask.data;
    const float opacity = value(a, bk::opacity);
    const bool add = value(a, bk::option_a) != 0;
    const bool blend_alpha = value(a, bk::option_b) != 0;
    const uint32_t width = columns(a, dst);
    const bool constant_mask = !has_mask || (mask.width == 1 && mask.height == 1);
    const float4 mask_constant = has_mask ? read_pixel(mask, 0, 0) : float4{1, 1, 1, 1};
    float* source_row = thread_scratch(0, 4 * std::size_t(width));
    float* overlay_row = thread_scratch(1, 4 * std::size_t(width));
    float* out = thread_scratch(2, 4 * std::size_t(width));
#if defined(__x86_64__)
    // Larger than the last-level cache: write around it.
    const bool streaming = dst.format == PixelFormat::rgba32float && streams(dst);
#else
    const bool streaming = false;
#endif
    // Row y of a texture at the destination's size: its own row, or sampled
    // bilinear at the pixels' normalised coordinates when its size differs.
    const auto row_of = [&](const TextureView& t, uint32_t y, uint32_t z, float* scratch) -> const float* {
        if (t.width == dst.width && t.height == dst.height) return float_row(t, y, z, scratch, width);
        RowScratch rows(t.width);
        resample_row(t, cached_axis(Filter::bilinear, t.width, dst.width),
                     cached_axis(Filter::bilinear, t.height, dst.height), y, source_layer(z, t, dst.depth), rows,
                     scratch, width);
        return scratch;
    };
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        const float* s = row_of(src, y, z, source_row);
        if (!overlay.data) return store_row(dst, y, z, s, width);
        const float* o = row_of(overlay, y, z, overlay_row);
        // Straight into a float destination (in place too: each value is
        // read before it is written).
        const bool direct = dst.format == PixelFormat::rgba32float;
        float* d = direct ? row_pointer<float>(dst, y, z) : out;
        float k[4] = {opacity * mask_constant.x, opacity * mask_constant.y, opacity * mask_constant.z,
                      opacity * mask_constant.w};
        if (constant_mask && streaming) {
#if defined(__x86_64__)
            blend_span_streaming(add, blend_alpha, s, o, d, k, width);
#endif
        } else if (constant_mask) {
            blend_span(add, blend_alpha, s, o, d, k, width);
        } else {
            for (uint32_t x = 0; x < width; ++x) {
                const float4 m = sample_bilinear(mask, pixel_centre(x, dst.width), pixel_centre(y, dst.height), z);
                for (int c = 0; c < 4; ++c) k[c] = opacity * m[c];
                const std::size_t i = 4 * std::size_t(x);
                blend_span(add, blend_alpha, s + i, o + i, d + i, k, 1);
            }
        }
        if (!direct) store_row(dst, y, z, d, width);
    });
#if defined(__x86_64__)
    if (streaming) _mm_sfence();
#endif
}

}  // namespace

VELOTONE_KERNEL(bk::kernel, blend_rows, reads_own_pixel_only, texture_argument("source", bk::source, Access::read),
                texture_argument("destination", bk::destination, Access::write),
                optional_texture_argument("overlay", bk::overlay), value_argument("has_mask", bk::has_mask),
                value_argument("opacity", bk::opacity), value_argument("option_a", bk::option_a),
                value_argument("option_b", bk::option_b), optional_texture_argument("mask", bk::mask));

}  // namespace velotone::kernels
