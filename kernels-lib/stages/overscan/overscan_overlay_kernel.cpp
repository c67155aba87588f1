// The overscan overlay: one layer of an assembled gate (the gate frame or
// its picture mask) laid over a picture-sized texture.
#include <array>
#include <cmath>

#include "stages/overscan/overscan_overlay_arguments.h"
#include "stages/overscan/pixel_spans.h"
#include "support/arguments.h"
#include "support/grid_rows.h"
#include "support/pixels.h"
#include "support/rows.h"
#include "support/scratch.h"
#include "support/vector_clones.h"

namespace velotone::kernels::overscan {
namespace {

namespace oo = args::overscan_overlay;

// d = s + (o - s) a per colour, d.a = s.a + (1 - s.a) a, a = o.a * level,
// over n pixels. d may be s itself.
VELOTONE_VECTOR_CLONES void lay_over(const float* s, const float* o, float* d, float level, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const float* sp = s + 4 * i;
        const float* op = o + 4 * i;
        float* dp = d + 4 * i;
        const float a = op[3] * level;
        const float r = sp[0] + (op[0] - sp[0]) * a;
        const float g = sp[1] + (op[1] - sp[1]) * a;
        const float b = sp[2] + (op[2] - sp[2]) * a;
        const float alpha = sp[3] + (1.0f - sp[3]) * a;
        dp[0] = r;
        dp[1] = g;
        dp[2] = b;
        dp[3] = alpha;
    }
}

// Whether every alpha of n pixels is 1, looked at in blocks so that a row
// with a clear pixel early on is given up early.
VELOTONE_VECTOR_CLONES bool all_opaque(const float* o, std::size_t n) {
    constexpr std::size_t block = 64;
    for (std::size_t first = 0; first < n; first += block) {
        bool opaque = true;
        for (std::size_t i = first; i < std::min(first + block, n); ++i) opaque &= o[4 * i + 3] == 1.0f;
        if (!opaque) return false;
    }
    return true;
}

// The overlay O is placed with its top-left corner at the offset, each
// component rounded down to a whole pixel (negative when O is the larger, so
// that it is centred and cut on both sides); pixels beyond O read its
// nearest edge pixel, so a gate's surround continues past the scan. With
// a = O.a * level at each destination pixel:
//   dst.rgb = src.rgb + (O.rgb - src.rgb) * a
//   dst.a   = src.a + (1 - src.a) * a
// Without an overlay the source is copied. The two switches select nothing
// (the stage binds false). Source and destination may be one texture.
// Arguments: stages/overscan/overscan_overlay_arguments.h.
void overlay_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = texture(a, oo::source);
    const TextureView& dst = texture(a, oo::destination);
    const TextureView& overlay = texture(a, oo::overlay);
    if (!dst.data) return;
    const float level = value(a, oo::level, 1.0f);
    const std::array<float, 2> offset = value(a, oo::offset);
    const int64_t left = int64_t(std::floor(offset[0]));
    const int64_t top = int64_t(std::floor(offset[1]));
    const uint32_t width = columns(a, dst);
    float* source_row = thread_scratch(0, 4 * std::size_t(width));
    float* overlay_row = thread_scratch(1, 4 * std::size_t(width));
    float* out = thread_scratch(2, 4 * std::size_t(width));
    const bool direct = dst.format == PixelFormat::rgba32float;
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        if (!overlay.data) {
            const float* s = float_row(src, y, z, source_row, width);
            if (s != row_pointer<float>(dst, y, z) || !direct) store_row(dst, y, z, s, width);
            return;
        }
        load_clamped_span(overlay, -left, int64_t(y) - top, z, overlay_row, width);
        // An opaque row (a mask layer's) hides the source entirely.
        if (level == 1.0f && all_opaque(overlay_row, width)) return store_row(dst, y, z, overlay_row, width);
        const float* s = float_row(src, y, z, source_row, width);
        float* d = direct ? row_pointer<float>(dst, y, z) : out;
        lay_over(s, overlay_row, d, level, width);
        if (!direct) store_clipped_row(dst, y, z, d, width);
    });
}

}  // namespace

VELOTONE_KERNEL(oo::kernel, overlay_rows, reads_own_pixel_only | writes_own_rows_only,
                texture_argument("source", oo::source, Access::read),
                texture_argument("destination", oo::destination, Access::write),
                optional_texture_argument("overlay", oo::overlay), value_argument("level", oo::level),
                value_argument("switch_a", oo::switch_a), value_argument("switch_b", oo::switch_b),
                value_argument("offset", oo::offset));

}  // namespace velotone::kernels::overscan
