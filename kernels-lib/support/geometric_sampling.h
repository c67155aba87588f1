#pragma once

// Resampling of a picture at arbitrary positions, shared by the kernels that
// move the picture (gate weave, transform, warp).
//
// Positions are in source pixels, with (0, 0) the top-left corner of the
// first pixel, so pixel centres sit at (i + 0.5, j + 0.5). The filter is the
// interpolating Catmull-Rom cubic (Keys, a = -0.5) over 4 x 4 pixels, its
// footprint clamped to the picture and its result kept within the range of
// the four nearest pixels (no ringing at hard edges). Beyond the picture the result fades to
// transparent black over one pixel: it is multiplied by the coverage
// c = clamp(0.5 + d_x, 0, 1) * clamp(0.5 + d_y, 0, 1), with d the distance
// from the position to the nearest picture border on each axis (negative
// outside), so a position on the border gives one half and a pixel centre
// inside gives one. A sampler given a fill colour F lays the picture over
// it: result + (1 - c) F, so that F shows wherever the picture does not
// reach.

#include <cmath>

#include "gpu/cpu/kernel_abi.h"
#include "support/float4.h"
#include "support/grid_rows.h"
#include "support/pixels.h"
#include "support/rows.h"
#include "support/scratch.h"
#include "support/vector_clones.h"

// The sampler is inlined into the vector clones of the loops that call it.
#define VELOTONE_CUBIC_INLINE __attribute__((always_inline)) inline

namespace velotone::kernels {

using namespace velotone::cpu::abi;

// Catmull-Rom weights of the four pixels around a position whose fraction
// past the second pixel's centre is t in [0, 1).
VELOTONE_CUBIC_INLINE void cubic_weights(float t, float w[4]) {
    const float t2 = t * t, t3 = t2 * t;
    w[0] = -0.5f * t3 + t2 - 0.5f * t;
    w[1] = 1.5f * t3 - 2.5f * t2 + 1.0f;
    w[2] = -1.5f * t3 + 2.0f * t2 + 0.5f * t;
    w[3] = 0.5f * t3 - 0.5f * t2;
}

// How much of a pixel at `position` lies inside [0, size]: 0 to 1; none for
// a position that is no number (std::max takes its second argument only
// when it compares greater).
VELOTONE_CUBIC_INLINE float edge_coverage(float position, uint32_t size) {
    const float d = std::min(position, float(size) - position);
    return std::min(std::max(0.0f, 0.5f + d), 1.0f);
}

// Four floats in one vector register (GCC and Clang vector extension).
using Lanes = float __attribute__((vector_size(16)));

VELOTONE_CUBIC_INLINE Lanes load_lanes(const float* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

// Two pixels' worth of lanes.
using WideLanes = float __attribute__((vector_size(32)));

// Filled through a reference: eight-lane values never cross a function
// boundary of the baseline build by value.
VELOTONE_CUBIC_INLINE void add_scaled(WideLanes& sum, const float* p, float weight) {
    WideLanes v;
    std::memcpy(&v, p, sizeof(v));
    sum += v * weight;
}

// The clamp of v to [low, high] per lane.
VELOTONE_CUBIC_INLINE Lanes clamp_lanes(Lanes v, Lanes low, Lanes high) {
    v = v < low ? low : v;
    return v > high ? high : v;
}

// The Catmull-Rom sum of 4 x 4 pixels px (row by row, px[4 j + i] the pixel
// of column i in row j) with weights wx (columns) and wy (rows), kept within
// the range of the four nearest pixels (px[5], px[6], px[9], px[10]) and
// times the coverage: rows first, each row's columns in order. V holds one
// pixel (Lanes) or the same lanes of two (WideLanes, weights per pixel);
// vectors pass by reference, never by value across a baseline boundary.
template <class V>
VELOTONE_CUBIC_INLINE void cubic_combine(const V px[16], const V wx[4], const V wy[4], const V& coverage, V& result) {
    V sum{};
    for (int j = 0; j < 4; ++j) {
        V row{};
        for (int i = 0; i < 4; ++i) row += px[4 * j + i] * wx[i];
        sum += row * wy[j];
    }
    const V corners[4] = {px[5], px[6], px[9], px[10]};
    V low = corners[0], high = corners[0];
    for (int k = 1; k < 4; ++k) {
        low = corners[k] < low ? corners[k] : low;
        high = corners[k] > high ? corners[k] : high;
    }
    sum = sum < low ? low : sum;
    sum = sum > high ? high : sum;
    result = sum * coverage;
}

// cubic_combine of one pixel with one weight per column and row.
VELOTONE_CUBIC_INLINE Lanes cubic_combine(const Lanes px[16], const float wx[4], const float wy[4], float coverage) {
    const Lanes x[4] = {{wx[0], wx[0], wx[0], wx[0]},
                        {wx[1], wx[1], wx[1], wx[1]},
                        {wx[2], wx[2], wx[2], wx[2]},
                        {wx[3], wx[3], wx[3], wx[3]}};
    const Lanes y[4] = {{wy[0], wy[0], wy[0], wy[0]},
                        {wy[1], wy[1], wy[1], wy[1]},
                        {wy[2], wy[2], wy[2], wy[2]},
                        {wy[3], wy[3], wy[3], wy[3]}};
    Lanes result;
    cubic_combine(px, x, y, Lanes{coverage, coverage, coverage, coverage}, result);
    return result;
}

// Whether the 4 x 4 footprint with top-left pixel (ix, iy) lies inside t.
VELOTONE_CUBIC_INLINE bool footprint_inside(const TextureView& t, int64_t ix, int64_t iy) {
    return ix >= 0 && iy >= 0 && ix + 3 < int64_t(t.width) && iy + 3 < int64_t(t.height);
}

// The filtered value of the 4 x 4 footprint with top-left pixel (ix, iy),
// weights wx (columns) and wy (rows), times the coverage. The result is
// kept within the range of the four pixels around the position, which
// removes the cubic's over- and undershoot at hard edges (a bright lamp on
// black would otherwise get a dark, even negative, rim) and leaves smooth
// gradients as they are.
VELOTONE_CUBIC_INLINE Lanes cubic_gather(const TextureView& t, int64_t ix, int64_t iy, uint32_t z, const float wx[4],
                                         const float wy[4], float coverage) {
    if (t.format == PixelFormat::rgba32float && footprint_inside(t, ix, iy)) {
        // Columns first, two pixels per eight-lane load: (ix, ix + 1) and
        // (ix + 2, ix + 3) of each row, then the column weights. The four
        // nearest pixels are (ix + 1, ix + 2) of rows 1 and 2.
        const std::size_t stride = t.row_pitch / sizeof(float);
        const float* p = row_pointer<float>(t, uint32_t(iy), z) + 4 * ix;
        WideLanes near{0, 0, 0, 0, 0, 0, 0, 0}, far{0, 0, 0, 0, 0, 0, 0, 0};
        for (int j = 0; j < 4; ++j) {
            add_scaled(near, p + j * stride, wy[j]);
            add_scaled(far, p + j * stride + 8, wy[j]);
        }
        const WideLanes both = near * WideLanes{wx[0], wx[0], wx[0], wx[0], wx[1], wx[1], wx[1], wx[1]} +
                               far * WideLanes{wx[2], wx[2], wx[2], wx[2], wx[3], wx[3], wx[3], wx[3]};
        Lanes left, right;
        std::memcpy(&left, &both, sizeof(left));
        std::memcpy(&right, reinterpret_cast<const char*>(&both) + sizeof(left), sizeof(right));
        const Lanes sum = left + right;
        WideLanes upper, lower;
        std::memcpy(&upper, p + stride + 4, sizeof(upper));
        std::memcpy(&lower, p + 2 * stride + 4, sizeof(lower));
        const WideLanes wide_low = upper < lower ? upper : lower, wide_high = upper > lower ? upper : lower;
        Lanes a, b;
        std::memcpy(&a, &wide_low, sizeof(a));
        std::memcpy(&b, reinterpret_cast<const char*>(&wide_low) + sizeof(a), sizeof(b));
        const Lanes low = a < b ? a : b;
        std::memcpy(&a, &wide_high, sizeof(a));
        std::memcpy(&b, reinterpret_cast<const char*>(&wide_high) + sizeof(a), sizeof(b));
        const Lanes high = a > b ? a : b;
        return clamp_lanes(sum, low, high) * coverage;
    }
    Lanes px[16];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const float4 v = read_pixel(t, ix + i, iy + j, z);
            px[4 * j + i] = Lanes{v.x, v.y, v.z, v.w};
        }
    return cubic_combine(px, wx, wy, coverage);
}

#ifdef VELOTONE_HAS_VECTOR_CLONES
#define VELOTONE_HALF_GATHER 1
// Code for the processors that run the x86-64-v3 vector clones (F16C among
// their features): half floats become floats four lanes at a time
// (vcvtph2ps), to the values half_to_float gives (a signalling NaN comes out
// quiet). Compiled for that level, the filter rounds as the clone does.
#define VELOTONE_HALF_TARGET __attribute__((target("arch=x86-64-v3")))

// The 4 x 4 footprint with top-left pixel (ix, iy) of an rgba16float
// texture, inside it, as floats: each row's four pixels in one 32-byte load.
// Not always_inline: it joins its caller once that has the same target.
VELOTONE_HALF_TARGET inline void load_half_footprint(const TextureView& t, int64_t ix, int64_t iy, uint32_t z,
                                                     Lanes px[16]) {
    const std::size_t stride = t.row_pitch / sizeof(uint16_t);
    const uint16_t* p = row_pointer<uint16_t>(t, uint32_t(iy), z) + 4 * ix;
    for (int j = 0; j < 4; ++j) {
        const __m256i halves = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + j * stride));
        const __m256 left = _mm256_cvtph_ps(_mm256_castsi256_si128(halves));
        const __m256 right = _mm256_cvtph_ps(_mm256_extracti128_si256(halves, 1));
        px[4 * j + 0] = Lanes(_mm256_castps256_ps128(left));
        px[4 * j + 1] = Lanes(_mm256_extractf128_ps(left, 1));
        px[4 * j + 2] = Lanes(_mm256_castps256_ps128(right));
        px[4 * j + 3] = Lanes(_mm256_extractf128_ps(right, 1));
    }
}
#endif

// Filter taps of a run of positions, worked out for many pixels at once
// (the loops vectorise) before the pixels are gathered.
struct CubicTaps {
    static constexpr uint32_t run = 64;
    int32_t ix[run], iy[run];      // top-left pixel of each 4 x 4 footprint
    float wx[4][run], wy[4][run];  // Catmull-Rom weights per column and row
    float coverage[run];
};

// The taps of the `count` (at most CubicTaps::run) source positions
// (px[k], py[k]) of a width x height source.
VELOTONE_VECTOR_CLONES inline void cubic_taps(const float* px, const float* py, uint32_t count, uint32_t width,
                                              uint32_t height, CubicTaps& taps) {
    for (uint32_t k = 0; k < count; ++k) {
        taps.coverage[k] = edge_coverage(px[k], width) * edge_coverage(py[k], height);
        // Positions far outside are cut to a range that floors exactly; one
        // that is no number lands on its low end, uncovered.
        const float fx = std::min(std::max(-4.0f, px[k] - 0.5f), float(width) + 4.0f);
        const float fy = std::min(std::max(-4.0f, py[k] - 0.5f), float(height) + 4.0f);
        const float x0 = std::floor(fx), y0 = std::floor(fy);
        taps.ix[k] = int32_t(x0) - 1;
        taps.iy[k] = int32_t(y0) - 1;
        float w[4];
        cubic_weights(fx - x0, w);
        for (int i = 0; i < 4; ++i) taps.wx[i][k] = w[i];
        cubic_weights(fy - y0, w);
        for (int i = 0; i < 4; ++i) taps.wy[i][k] = w[i];
    }
}

#ifdef VELOTONE_HALF_GATHER
// The filtered values of taps k and k + 1 (both covered, both footprints
// inside the rgba16float texture) into out (8 floats): the two pixels side
// by side in eight lanes, each lane computed as cubic_combine computes it.
VELOTONE_HALF_TARGET inline void gather_half_pair(const TextureView& t, const CubicTaps& taps, uint32_t k, uint32_t z,
                                                  float* out) {
    const std::size_t stride = t.row_pitch / sizeof(uint16_t);
    const uint16_t* first = row_pointer<uint16_t>(t, uint32_t(taps.iy[k]), z) + 4 * std::size_t(taps.ix[k]);
    const uint16_t* second = row_pointer<uint16_t>(t, uint32_t(taps.iy[k + 1]), z) + 4 * std::size_t(taps.ix[k + 1]);
    WideLanes px[16];
    for (int j = 0; j < 4; ++j) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + j * stride));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(second + j * stride));
        const __m256 a01 = _mm256_cvtph_ps(_mm256_castsi256_si128(a)),
                     a23 = _mm256_cvtph_ps(_mm256_extracti128_si256(a, 1));
        const __m256 b01 = _mm256_cvtph_ps(_mm256_castsi256_si128(b)),
                     b23 = _mm256_cvtph_ps(_mm256_extracti128_si256(b, 1));
        px[4 * j + 0] = WideLanes(_mm256_permute2f128_ps(a01, b01, 0x20));
        px[4 * j + 1] = WideLanes(_mm256_permute2f128_ps(a01, b01, 0x31));
        px[4 * j + 2] = WideLanes(_mm256_permute2f128_ps(a23, b23, 0x20));
        px[4 * j + 3] = WideLanes(_mm256_permute2f128_ps(a23, b23, 0x31));
    }
    WideLanes wx[4], wy[4];
    for (int i = 0; i < 4; ++i) {
        const float x0 = taps.wx[i][k], x1 = taps.wx[i][k + 1], y0 = taps.wy[i][k], y1 = taps.wy[i][k + 1];
        wx[i] = WideLanes{x0, x0, x0, x0, x1, x1, x1, x1};
        wy[i] = WideLanes{y0, y0, y0, y0, y1, y1, y1, y1};
    }
    const float c0 = taps.coverage[k], c1 = taps.coverage[k + 1];
    const WideLanes coverage{c0, c0, c0, c0, c1, c1, c1, c1};
    WideLanes result;
    cubic_combine(px, wx, wy, coverage, result);
    std::memcpy(out, &result, sizeof(result));
}
#endif

// out (4 floats per pixel) = the source filtered at the first `count` taps;
// transparent black where the coverage is 0. With half_source the source is
// rgba16float and footprints inside it are read directly.
template <bool half_source>
VELOTONE_CUBIC_INLINE void gather_taps(const TextureView& src, const CubicTaps& taps, uint32_t count, uint32_t z,
                                       float* out) {
    for (uint32_t k = 0; k < count; ++k) {
#ifdef VELOTONE_HALF_GATHER
        if (half_source && k + 1 < count && taps.coverage[k] > 0.0f && taps.coverage[k + 1] > 0.0f &&
            footprint_inside(src, taps.ix[k], taps.iy[k]) && footprint_inside(src, taps.ix[k + 1], taps.iy[k + 1])) {
            gather_half_pair(src, taps, k, z, out + 4 * std::size_t(k));
            ++k;
            continue;
        }
#endif
        Lanes sum{0, 0, 0, 0};
        if (taps.coverage[k] > 0.0f) {
            const float wx[4] = {taps.wx[0][k], taps.wx[1][k], taps.wx[2][k], taps.wx[3][k]};
            const float wy[4] = {taps.wy[0][k], taps.wy[1][k], taps.wy[2][k], taps.wy[3][k]};
#ifdef VELOTONE_HALF_GATHER
            if (half_source && footprint_inside(src, taps.ix[k], taps.iy[k])) {
                Lanes px[16];
                load_half_footprint(src, taps.ix[k], taps.iy[k], z, px);
                sum = cubic_combine(px, wx, wy, taps.coverage[k]);
            } else
#endif
                sum = cubic_gather(src, taps.ix[k], taps.iy[k], z, wx, wy, taps.coverage[k]);
        }
        std::memcpy(out + 4 * std::size_t(k), &sum, 16);
    }
}

// gather_taps through the generic pixel reader (the fast path of
// rgba32float footprints included).
VELOTONE_VECTOR_CLONES inline void gather_taps_any(const TextureView& src, const CubicTaps& taps, uint32_t count,
                                                   uint32_t z, float* out) {
    gather_taps<false>(src, taps, count, z, out);
}

#ifdef VELOTONE_HALF_GATHER
// gather_taps of an rgba16float source, on an x86-64-v3 processor.
VELOTONE_HALF_TARGET inline void gather_taps_half(const TextureView& src, const CubicTaps& taps, uint32_t count,
                                                  uint32_t z, float* out) {
    gather_taps<true>(src, taps, count, z, out);
}
#endif

// out[k] += (1 - c[k]) fill for the `count` taps: the faded picture laid
// over the fill colour (four floats).
VELOTONE_VECTOR_CLONES inline void lay_over_fill(const CubicTaps& taps, uint32_t count, const float* fill, float* out) {
    for (uint32_t k = 0; k < count; ++k) {
        const float uncovered = 1.0f - taps.coverage[k];
        for (int c = 0; c < 4; ++c) out[4 * k + c] += uncovered * fill[c];
    }
}

// out (4 floats per position) = the filtered, edge-faded source of layer z
// at the `count` (at most CubicTaps::run) positions (px[k], py[k]), laid
// over `fill` (four floats) when one is given.
inline void sample_cubic_run(const TextureView& src, const float* px, const float* py, uint32_t count, uint32_t z,
                             float* out, const float* fill = nullptr) {
    CubicTaps taps;
    cubic_taps(px, py, count, src.width, src.height, taps);
#ifdef VELOTONE_HALF_GATHER
    if (src.format == PixelFormat::rgba16float && runs_level3_clones())
        gather_taps_half(src, taps, count, z, out);
    else
#endif
        gather_taps_any(src, taps, count, z, out);
    if (fill) lay_over_fill(taps, count, fill, out);
}

// An affine map from destination pixel centres to source positions:
// q(x, y) = origin + x * step_x + y * step_y, for x, y the destination pixel
// indices (origin is the position of pixel (0, 0)'s centre).
struct AffineMap {
    float origin_x = 0, origin_y = 0;
    float step_x_x = 1, step_x_y = 0;  // change of q per destination column
    float step_y_x = 0, step_y_y = 1;  // change of q per destination row
};

// The positions start + (first + k) * step of a run of `count` pixels.
VELOTONE_VECTOR_CLONES inline void line_positions(float start_x, float start_y, float step_x, float step_y,
                                                  uint32_t first, uint32_t count, float* px, float* py) {
    for (uint32_t k = 0; k < count; ++k) {
        px[k] = start_x + float(first + k) * step_x;
        py[k] = start_y + float(first + k) * step_y;
    }
}

// One destination row of `width` pixels from the source along the mapped
// line q(x) = (start_x, start_y) + x * (step_x, step_y), over `fill` when
// one is given.
inline void affine_row(const TextureView& src, float start_x, float start_y, float step_x, float step_y,
                       uint32_t source_z, float* out, uint32_t width, const float* fill = nullptr) {
    float px[CubicTaps::run], py[CubicTaps::run];
    for (uint32_t first = 0; first < width; first += CubicTaps::run) {
        const uint32_t count = std::min(CubicTaps::run, width - first);
        line_positions(start_x, start_y, step_x, step_y, first, count, px, py);
        sample_cubic_run(src, px, py, count, source_z, out + 4 * std::size_t(first), fill);
    }
}

// Rows [begin, end) of the grid: every destination pixel filtered from the
// source at its mapped position, laid over `fill` (four floats) when one is
// given; without a source the fill, or transparent black.
inline void affine_rows(const Arguments& a, const TextureView& src, const TextureView& dst, const AffineMap& map,
                        uint32_t begin, uint32_t end, const float* fill = nullptr) {
    if (!dst.data) return;
    const uint32_t width = columns(a, dst);
    float* scratch = thread_scratch(0, 4 * std::size_t(width));
    const bool direct = dst.format == PixelFormat::rgba32float;
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        float* out = direct ? row_pointer<float>(dst, y, z) : scratch;
        if (!src.data) {
            for (uint32_t x = 0; x < width; ++x)
                for (int c = 0; c < 4; ++c) out[4 * std::size_t(x) + c] = fill ? fill[c] : 0.0f;
        } else {
            const uint32_t source_z = std::min(z, src.depth > 0 ? src.depth - 1 : 0u);
            affine_row(src, map.origin_x + float(y) * map.step_y_x, map.origin_y + float(y) * map.step_y_y,
                       map.step_x_x, map.step_x_y, source_z, out, width, fill);
        }
        if (!direct) store_row(dst, y, z, out, width);
    });
}

// The affine map of a similarity about the picture centres: a destination
// point p (in destination pixels) is taken from the source at
//   q = C_s + R(angle) * S * (p - C_d) + shift,
// with C_s and C_d the source and destination centres, S = diag(scale_x,
// scale_y) in source pixels per destination pixel (the size ratio times the
// given scales), R the rotation by `angle` radians (clockwise on screen, y
// pointing down) and shift in source pixels.
inline AffineMap similarity_map(const TextureView& src, const TextureView& dst, float scale_x, float scale_y,
                                float angle, float shift_x, float shift_y) {
    const float sx = scale_x * float(src.width) / float(std::max(dst.width, 1u));
    const float sy = scale_y * float(src.height) / float(std::max(dst.height, 1u));
    const float c = std::cos(angle), s = std::sin(angle);
    AffineMap map;
    map.step_x_x = c * sx;
    map.step_x_y = s * sx;
    map.step_y_x = -s * sy;
    map.step_y_y = c * sy;
    // Destination pixel (0, 0)'s centre relative to the destination centre.
    const float px = 0.5f - 0.5f * float(dst.width), py = 0.5f - 0.5f * float(dst.height);
    map.origin_x = 0.5f * float(src.width) + map.step_x_x * px + map.step_y_x * py + shift_x;
    map.origin_y = 0.5f * float(src.height) + map.step_x_y * px + map.step_y_y * py + shift_y;
    return map;
}

}  // namespace velotone::kernels
