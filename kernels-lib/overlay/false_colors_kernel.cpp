// The false-colour map: every pixel painted with the colour of its exposure
// zone.
#include <algorithm>
#include <cstring>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "gpu/cpu/kernel_abi.h"
#include "overlay/false_color_zones.h"
#include "overlay/false_colors_arguments.h"
#include "support/arguments.h"
#include "support/grid_rows.h"
#include "support/pixel_lanes.h"
#include "support/pixels.h"
#include "support/rows.h"
#include "support/scratch.h"

namespace velotone::kernels {
namespace {

using namespace velotone::cpu::abi;
namespace fc = args::false_colors;

using false_color::zone_floor_levels;

// The zones (0 to 15) of four lumas: the number of zone floors at or below
// each one's level, so that a luma that is not a number is in zone 0.
inline LaneMask zone_lanes(PixelLanes luma) {
    LaneMask zone{};
    for (const float bound : zone_floor_levels) zone -= luma >= bound;  // a lane at or above is -1
    return zone;
}

// The palette as the painters read it: entry z for every zone z, the last
// colour for the zones beyond the palette, as red, green and blue planes.
struct ZoneColours {
    float r[false_color::zone_count], g[false_color::zone_count], b[false_color::zone_count];
};

ZoneColours zone_colours(const float* palette, int32_t entries) {
    ZoneColours colours{};
    for (int32_t z = 0; z < false_color::zone_count; ++z) {
        const float* colour = palette + 3 * std::size_t(std::min(z, entries - 1));
        colours.r[z] = colour[0];
        colours.g[z] = colour[1];
        colours.b[z] = colour[2];
    }
    return colours;
}

#if defined(__x86_64__) && defined(__GNUC__)
bool has_avx2() {
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2");
    }();
    return supported;
}

// The entry of each lane's zone (0 to 15) of a 16-entry plane.
__attribute__((target("avx2"))) inline __m256 zone_entry(const float* plane, __m256i zone) {
    const __m256 low = _mm256_permutevar8x32_ps(_mm256_loadu_ps(plane), zone);
    const __m256 high = _mm256_permutevar8x32_ps(_mm256_loadu_ps(plane + 8), zone);
    // The select as masks (GCC splits a blend on a comparison into a branch
    // a lane).
    const __m256 upper = _mm256_castsi256_ps(_mm256_cmpgt_epi32(zone, _mm256_set1_epi32(7)));
    return _mm256_or_ps(_mm256_and_ps(upper, high), _mm256_andnot_ps(upper, low));
}

// paint_zones eight pixels at a time: the same luma, the same comparisons
// and the same colours, lane by lane (no fused products, as in the plain
// loop). The four pixel pairs are transposed into planes within each half
// of the registers and back.
__attribute__((target("avx2"))) uint32_t paint_zones_avx2(const float* in, const ZoneColours& colours, float* out,
                                                          uint32_t count) {
    const __m256 wr = _mm256_set1_ps(0.2126f), wg = _mm256_set1_ps(0.7152f), wb = _mm256_set1_ps(0.0722f);
    uint32_t x = 0;
    for (; x + 8 <= count; x += 8) {
        const float* p = in + 4 * std::size_t(x);
        // Pixels 0, 1 | 4, 5 and 2, 3 | 6, 7 of the run, then the planes.
        const __m256 a = _mm256_loadu2_m128(p + 16, p), b = _mm256_loadu2_m128(p + 20, p + 4);
        const __m256 c = _mm256_loadu2_m128(p + 24, p + 8), d = _mm256_loadu2_m128(p + 28, p + 12);
        const __m256 ab_low = _mm256_unpacklo_ps(a, b), ab_high = _mm256_unpackhi_ps(a, b);
        const __m256 cd_low = _mm256_unpacklo_ps(c, d), cd_high = _mm256_unpackhi_ps(c, d);
        const __m256 r = _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(ab_low), _mm256_castps_pd(cd_low)));
        const __m256 g = _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(ab_low), _mm256_castps_pd(cd_low)));
        const __m256 bl = _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(ab_high), _mm256_castps_pd(cd_high)));
        const __m256 alpha = _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(ab_high), _mm256_castps_pd(cd_high)));
        const __m256 luma =
            _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(wr, r), _mm256_mul_ps(wg, g)), _mm256_mul_ps(wb, bl));
        __m256i zone = _mm256_setzero_si256();
        for (const float bound : zone_floor_levels)
            zone = _mm256_sub_epi32(zone, _mm256_castps_si256(_mm256_cmp_ps(luma, _mm256_set1_ps(bound), _CMP_GE_OQ)));
        const __m256 cr = zone_entry(colours.r, zone), cg = zone_entry(colours.g, zone);
        const __m256 cb = zone_entry(colours.b, zone);
        // Back from planes to pixels.
        const __m256 rg_low = _mm256_unpacklo_ps(cr, cg), rg_high = _mm256_unpackhi_ps(cr, cg);
        const __m256 ba_low = _mm256_unpacklo_ps(cb, alpha), ba_high = _mm256_unpackhi_ps(cb, alpha);
        const __m256 q0 = _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(rg_low), _mm256_castps_pd(ba_low)));
        const __m256 q1 = _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(rg_low), _mm256_castps_pd(ba_low)));
        const __m256 q2 = _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(rg_high), _mm256_castps_pd(ba_high)));
        const __m256 q3 = _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(rg_high), _mm256_castps_pd(ba_high)));
        float* o = out + 4 * std::size_t(x);
        _mm256_storeu2_m128(o + 16, o, q0);
        _mm256_storeu2_m128(o + 20, o + 4, q1);
        _mm256_storeu2_m128(o + 24, o + 8, q2);
        _mm256_storeu2_m128(o + 28, o + 12, q3);
    }
    return x;
}
#endif

// out = the palette colour of each pixel's zone, with the pixel's alpha,
// four pixels at a time. `in` and `out` may be the same row.
void paint_zones(const float* in, const float* palette, int32_t entries, float* out, uint32_t count) {
    for (uint32_t x = 0; x < count; x += 4) {
        const uint32_t n = std::min(count - x, 4u);
        const float* p = in + 4 * std::size_t(x);
        float tail[16] = {};
        if (n < 4) p = static_cast<const float*>(std::memcpy(tail, p, 16 * std::size_t(n)));
        const LaneMask zone = zone_lanes(luma_lanes(p));
        for (uint32_t i = 0; i < n; ++i) {
            const float* colour = palette + 3 * std::size_t(std::min(zone[i], entries - 1));
            float* o = out + 4 * std::size_t(x + i);
            const float alpha = p[4 * i + 3];
            o[0] = colour[0];
            o[1] = colour[1];
            o[2] = colour[2];
            o[3] = alpha;
        }
    }
}

// The zone of a pixel is read from its Rec. 709 luma on the signal as it
// arrives (between the monitoring colour-space transforms), on the
// monitors' scale (overlay/monitor_levels.h, overlay/false_color_zones.h):
// black at 0, white at 1.
//   Y   = 0.2126 R + 0.7152 G + 0.0722 B
//   IRE = 100 Y
// Each zone's lower bound is compared as the level of its IRE value.
// Zones (IRE, lower bound included) and palette entries:
//    1  below 0     below black         0.28 0.16 0.31  dark violet
//    2    0 -   4   black               0.16 0.36 0.53  deep blue
//    3    4 -  10   crushed shadows     0.22 0.48 0.61  blue
//    4   10 -  18   deep shadows        0.30 0.59 0.65  teal
//    5   18 -  28   shadows             0.42 0.60 0.63  grey teal
//    6   28 -  38   low midtones        0.51 0.55 0.48  olive grey
//    7   38 -  45   middle grey         0.48 0.70 0.35  green
//    8   45 -  52   upper midtones      0.59 0.64 0.59  grey
//    9   52 -  60   skin                0.84 0.53 0.50  pink
//   10   60 -  70   light skin          0.87 0.66 0.64  light pink
//   11   70 -  80   bright              0.85 0.86 0.78  pale grey
//   12   80 -  90   highlights          0.95 0.93 0.52  pale yellow
//   13   90 -  95   bright highlights   1.00 0.97 0.33  yellow
//   14   95 - 100   near white          0.95 0.65 0.23  orange
//   15  100 - 105   white and above     0.93 0.27 0.18  red
//   16  105 and up  far above white     0.80 0.10 0.05  dark red
// A pixel whose luma is not a number falls in zone 1. Zones beyond the
// palette take its last colour; without a palette the picture is copied.
// dst.rgb = palette[zone], dst.a = src.a.
// Arguments: overlay/false_colors_arguments.h.
void false_color_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = texture(a, fc::source);
    const TextureView& dst = texture(a, fc::destination);
    if (!src.data || !dst.data) return;
    const Span<float> palette = buffer(a, fc::palette);
    const int32_t entries = std::min<int32_t>(value(a, fc::palette_size), int32_t(palette.size / 3));
    const uint32_t width = columns(a, dst);
    float* source_row = thread_scratch(0, 4 * std::size_t(width));
    float* out_row = thread_scratch(1, 4 * std::size_t(width));
    const bool direct = dst.format == PixelFormat::rgba32float;
    const ZoneColours colours = entries > 0 ? zone_colours(palette.data, entries) : ZoneColours{};
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        const float* in = float_row(src, y, z, source_row, width);
        if (entries <= 0) {
            if (!direct || in != row_pointer<float>(dst, y, z)) store_row(dst, y, z, in, width);
            return;
        }
        float* out = direct ? row_pointer<float>(dst, y, z) : out_row;
        uint32_t painted = 0;
#if defined(__x86_64__) && defined(__GNUC__)
        if (has_avx2()) painted = paint_zones_avx2(in, colours, out, width);
#endif
        paint_zones(in + 4 * std::size_t(painted), palette.data, entries, out + 4 * std::size_t(painted),
                    width - painted);
        if (!direct) store_row(dst, y, z, out, width);
    });
}

static_assert(false_color::zone_count == 16);

}  // namespace

VELOTONE_KERNEL(fc::kernel, false_color_rows, reads_own_pixel_only | writes_whole_rows,
                texture_argument("source", fc::source, Access::read),
                texture_argument("destination", fc::destination, Access::write),
                buffer_argument("palette", fc::palette), value_argument("palette_size", fc::palette_size));

}  // namespace velotone::kernels
