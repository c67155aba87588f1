#pragma once

// Reading colour look-up tables inside kernels. Every table's geometry comes
// from its bound texture's dimensions:
//   3D table      x red, y green, z blue; entries per axis = width, height,
//                 depth;
//   square table  level = the cube root of the width; level x level tiles of
//                 level^2 x level^2 entries, pixel (x, y) holding red x % n,
//                 green y % n, blue (y / n) * level + x / n (n = level^2).
// Input colours are normalised: 0 is the first entry of an axis, 1 the last;
// values outside 0..1 (and NaN) take the nearest end.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "gpu/cpu/kernel_abi.h"
#include "support/float4.h"
#include "support/pixels.h"
#include "support/vector_clones.h"

namespace velotone::kernels::lut {

// Hand-written AVX2 paths below give the results of the x86-64-v3 clones of
// the VELOTONE_VECTOR_CLONES loops they stand for, bit for bit (the same
// products and fused additions in the same order), so they are taken
// exactly where those clones would run.
#ifdef VELOTONE_HAS_VECTOR_CLONES
#define VELOTONE_LUT_AVX2 1
#else
#define VELOTONE_LUT_AVX2 0
#endif

using cpu::abi::PixelFormat;
using cpu::abi::TextureView;
using kernels::float4;

struct SquareGeometry {
    uint32_t level;    // tiles per row and per column
    uint32_t entries;  // entries per axis, level^2
};

inline SquareGeometry square_geometry(uint32_t width) {
    const auto level = std::max<uint32_t>(1, uint32_t(std::lround(std::cbrt(double(width)))));
    return {level, level * level};
}

// The normalised coordinate of entry i on an axis of n entries.
inline float grid_coordinate(uint32_t i, uint32_t n) { return n > 1 ? float(i) / float(n - 1) : 0.0f; }

// Where a normalised coordinate falls on an axis of n entries: the entry
// below, the one above and the fraction between them.
struct AxisPosition {
    uint32_t index;
    uint32_t next;
    float fraction;
};

inline AxisPosition axis_position(float v, uint32_t n) {
    if (n < 2) return {0, 0, 0.0f};
    const float top = float(n - 1);
    const float x = v > 0.0f ? (v < 1.0f ? v * top : top) : 0.0f;
    const uint32_t i = std::min(uint32_t(x), n - 2);
    return {i, i + 1, x - float(i)};
}

inline float to_float(float v) { return v; }
inline float to_float(uint16_t half) { return float(__builtin_bit_cast(_Float16, half)); }

// A 3D table of 32-bit floats (Element float) or half floats (uint16_t),
// read straight from its texture.
template <typename Element>
struct CubeView {
    explicit CubeView(const TextureView& t)
        : base(static_cast<const Element*>(t.data)),
          row(t.row_pitch / sizeof(Element)),
          slice(t.slice_pitch / sizeof(Element)),
          size_r(t.width),
          size_g(t.height),
          size_b(std::max(t.depth, 1u)) {}
    float4 entry(uint32_t r, uint32_t g, uint32_t b) const {
        const Element* p = base + std::size_t(b) * slice + std::size_t(g) * row + std::size_t(r) * 4;
        return {to_float(p[0]), to_float(p[1]), to_float(p[2]), to_float(p[3])};
    }
    const Element* base;
    std::size_t row, slice;  // in elements
    uint32_t size_r, size_g, size_b;
};

using FloatCube = CubeView<float>;
using HalfCube = CubeView<uint16_t>;

// A 3D table of any texture format (through the clamped pixel reader).
struct AnyCube {
    explicit AnyCube(const TextureView& t)
        : texture(t), size_r(t.width), size_g(t.height), size_b(std::max(t.depth, 1u)) {}
    float4 entry(uint32_t r, uint32_t g, uint32_t b) const { return read_pixel(texture, r, g, b); }
    const TextureView& texture;
    uint32_t size_r, size_g, size_b;
};

// A square 2D table of any texture format; reads outside a texture too small
// for its level clamp to the edge.
struct SquareTable {
    explicit SquareTable(const TextureView& t)
        : texture(t),
          geometry(square_geometry(t.width)),
          size_r(geometry.entries),
          size_g(geometry.entries),
          size_b(geometry.entries) {}
    float4 entry(uint32_t r, uint32_t g, uint32_t b) const {
        const uint32_t n = geometry.entries, level = geometry.level;
        return read_pixel(texture, (b % level) * n + r, (b / level) * n + g, 0);
    }
    const TextureView& texture;
    SquareGeometry geometry;
    uint32_t size_r, size_g, size_b;
};

// Tetrahedral interpolation: the cell around the colour is split into six
// tetrahedra along its black-to-white diagonal; the one holding the colour is
// picked by the order of the three fractions, and the result mixes its four
// corners with the colour's barycentric weights. Exact for tables that are
// linear in each tetrahedron, and neutral colours use the diagonal alone.
template <typename Table>
float4 sample_tetrahedral(const Table& table, float red, float green, float blue) {
    const AxisPosition r = axis_position(red, table.size_r);
    const AxisPosition g = axis_position(green, table.size_g);
    const AxisPosition b = axis_position(blue, table.size_b);
    const float fr = r.fraction, fg = g.fraction, fb = b.fraction;
    const float4 c000 = table.entry(r.index, g.index, b.index);
    const float4 c111 = table.entry(r.next, g.next, b.next);
    if (fr >= fg) {
        if (fg >= fb) {
            const float4 c100 = table.entry(r.next, g.index, b.index), c110 = table.entry(r.next, g.next, b.index);
            return c000 + (c100 - c000) * fr + (c110 - c100) * fg + (c111 - c110) * fb;
        }
        if (fr >= fb) {
            const float4 c100 = table.entry(r.next, g.index, b.index), c101 = table.entry(r.next, g.index, b.next);
            return c000 + (c100 - c000) * fr + (c101 - c100) * fb + (c111 - c101) * fg;
        }
        const float4 c001 = table.entry(r.index, g.index, b.next), c101 = table.entry(r.next, g.index, b.next);
        return c000 + (c001 - c000) * fb + (c101 - c001) * fr + (c111 - c101) * fg;
    }
    if (fb >= fg) {
        const float4 c001 = table.entry(r.index, g.index, b.next), c011 = table.entry(r.index, g.next, b.next);
        return c000 + (c001 - c000) * fb + (c011 - c001) * fg + (c111 - c011) * fr;
    }
    if (fb >= fr) {
        const float4 c010 = table.entry(r.index, g.next, b.index), c011 = table.entry(r.index, g.next, b.next);
        return c000 + (c010 - c000) * fg + (c011 - c010) * fb + (c111 - c011) * fr;
    }
    const float4 c010 = table.entry(r.index, g.next, b.index), c110 = table.entry(r.next, g.next, b.index);
    return c000 + (c010 - c000) * fg + (c110 - c010) * fr + (c111 - c110) * fb;
}

// Per-channel curves read along the table's neutral axis: channel c of the
// result is channel c of the table at the grey (v_c, v_c, v_c). Alpha is 1.
template <typename Table>
float4 sample_curves(const Table& table, float red, float green, float blue) {
    return {sample_tetrahedral(table, red, red, red).x, sample_tetrahedral(table, green, green, green).y,
            sample_tetrahedral(table, blue, blue, blue).z, 1.0f};
}

// Applying a 3D float table to rows of pixels, with the arithmetic of
// sample_tetrahedral split in two vector-friendly passes: first each pixel's
// cell, the offsets of its tetrahedron's corners and their weights, without
// branches; then the weighted sum of the four corners.

struct TetrahedronBlock {
    static constexpr std::size_t pixels = 256;
    int32_t base[pixels];    // the cell's first entry, in elements
    int32_t second[pixels];  // offset of the corner one step along the largest fraction
    int32_t third[pixels];   // offset of the corner one more step, along the middle fraction
    float weights[4 * pixels];
};

// The corners are c000, then one step along the axis of the largest
// fraction, then one more along the middle one, then c111; their weights
// 1 - f_max, f_max - f_mid, f_mid - f_min and f_min (the same tetrahedron
// and weights as sample_tetrahedral).
template <typename Element>
VELOTONE_VECTOR_CLONES void tetrahedron_weights(const float* __restrict rgba, std::size_t n,
                                                const CubeView<Element>& table, TetrahedronBlock& block) {
    const float top_r = float(table.size_r - 1), top_g = float(table.size_g - 1), top_b = float(table.size_b - 1);
    const int32_t last_r = int32_t(table.size_r) - 2, last_g = int32_t(table.size_g) - 2,
                  last_b = int32_t(table.size_b) - 2;
    // One step along an axis of a single entry stays put.
    const int32_t step_r = table.size_r > 1 ? 4 : 0, step_g = table.size_g > 1 ? int32_t(table.row) : 0,
                  step_b = table.size_b > 1 ? int32_t(table.slice) : 0;
    const int32_t all = step_r + step_g + step_b;
    for (std::size_t i = 0; i < n; ++i) {
        float r = rgba[4 * i], g = rgba[4 * i + 1], b = rgba[4 * i + 2];
        r = r > 0.0f ? (r < 1.0f ? r * top_r : top_r) : 0.0f;
        g = g > 0.0f ? (g < 1.0f ? g * top_g : top_g) : 0.0f;
        b = b > 0.0f ? (b < 1.0f ? b * top_b : top_b) : 0.0f;
        int32_t ir = int32_t(r), ig = int32_t(g), ib = int32_t(b);
        ir = ir < last_r ? ir : last_r;
        ig = ig < last_g ? ig : last_g;
        ib = ib < last_b ? ib : last_b;
        ir = ir > 0 ? ir : 0;
        ig = ig > 0 ? ig : 0;
        ib = ib > 0 ? ib : 0;
        const float fr = r - float(ir), fg = g - float(ig), fb = b - float(ib);
        block.base[i] = ir * 4 + ig * int32_t(table.row) + ib * int32_t(table.slice);
        const bool r_max = fr >= fg && fr >= fb;
        const bool g_max = !r_max && fg >= fb;
        const float f_max = r_max ? fr : (g_max ? fg : fb);
        const int32_t step_max = r_max ? step_r : (g_max ? step_g : step_b);
        // The other two axes, and the smaller of them.
        const float f_one = r_max ? fg : fr, f_two = r_max || g_max ? fb : fg;
        const int32_t step_one = r_max ? step_g : step_r, step_two = r_max || g_max ? step_b : step_g;
        const bool one_smaller = f_one < f_two;
        const float f_min = one_smaller ? f_one : f_two, f_mid = one_smaller ? f_two : f_one;
        block.second[i] = step_max;
        block.third[i] = all - (one_smaller ? step_one : step_two);
        block.weights[4 * i] = 1.0f - f_max;
        block.weights[4 * i + 1] = f_max - f_mid;
        block.weights[4 * i + 2] = f_mid - f_min;
        block.weights[4 * i + 3] = f_min;
    }
}

template <typename Element>
VELOTONE_VECTOR_CLONES void tetrahedron_sums(const float* in, float* out, std::size_t n,
                                             const Element* __restrict entries, int32_t all,
                                             const TetrahedronBlock& block) {
    for (std::size_t i = 0; i < n; ++i) {
        const Element* c0 = entries + block.base[i];
        const Element* c1 = c0 + block.second[i];
        const Element* c2 = c0 + block.third[i];
        const Element* c3 = c0 + all;
        const float* w = block.weights + 4 * i;
        // All four channels at once; alpha is then the input's.
        float sum[4];
        for (int k = 0; k < 4; ++k)
            sum[k] = w[0] * to_float(c0[k]) + w[1] * to_float(c1[k]) + w[2] * to_float(c2[k]) + w[3] * to_float(c3[k]);
        sum[3] = in[4 * i + 3];
        std::memcpy(out + 4 * i, sum, sizeof sum);
    }
}

#if VELOTONE_LUT_AVX2
// One corner's four channels as floats.
__attribute__((target("avx2,fma,f16c"))) inline __m128 corner_entry(const float* p) { return _mm_loadu_ps(p); }
__attribute__((target("avx2,fma,f16c"))) inline __m128 corner_entry(const uint16_t* p) {
    return _mm_cvtph_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

// tetrahedron_sums with a pixel's four channels in one vector: the clone's
// sum w1 c1 + w0 c0, then + w2 c2 and + w3 c3 fused, per channel.
template <typename Element>
__attribute__((target("avx2,fma,f16c"))) void tetrahedron_sums_avx2(const float* in, float* out, std::size_t n,
                                                                    const Element* __restrict entries, int32_t all,
                                                                    const TetrahedronBlock& block) {
    // The corners of a pixel further on are fetched ahead: tables are larger
    // than the processor's nearer caches and their entries are read in the
    // picture's order.
    constexpr std::size_t ahead = 16;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + ahead < n) {
            const Element* next = entries + block.base[i + ahead];
            _mm_prefetch(reinterpret_cast<const char*>(next), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(next + block.second[i + ahead]), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(next + block.third[i + ahead]), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(next + all), _MM_HINT_T0);
        }
        const Element* c0 = entries + block.base[i];
        const float* w = block.weights + 4 * i;
        __m128 sum = _mm_mul_ps(_mm_set1_ps(w[1]), corner_entry(c0 + block.second[i]));
        sum = _mm_fmadd_ps(_mm_set1_ps(w[0]), corner_entry(c0), sum);
        sum = _mm_fmadd_ps(_mm_set1_ps(w[2]), corner_entry(c0 + block.third[i]), sum);
        sum = _mm_fmadd_ps(_mm_set1_ps(w[3]), corner_entry(c0 + all), sum);
        _mm_storeu_ps(out + 4 * i, _mm_blend_ps(sum, _mm_loadu_ps(in + 4 * i), 8));
    }
}
#endif

// The weighted sums of tetrahedron_sums by the fastest path that gives its
// results.
template <typename Element>
void tetrahedron_corner_sums(const float* in, float* out, std::size_t n, const Element* entries, int32_t all,
                             const TetrahedronBlock& block) {
#if VELOTONE_LUT_AVX2
    if (runs_level3_clones()) return tetrahedron_sums_avx2(in, out, n, entries, all, block);
#endif
    tetrahedron_sums(in, out, n, entries, all, block);
}

// Offset from a cell's first entry to its last (one step along each axis).
template <typename Element>
int32_t diagonal_step(const CubeView<Element>& table) {
    return (table.size_r > 1 ? 4 : 0) + (table.size_g > 1 ? int32_t(table.row) : 0) +
           (table.size_b > 1 ? int32_t(table.slice) : 0);
}

template <typename Element>
bool same_geometry(const CubeView<Element>& a, const CubeView<Element>& b) {
    return a.row == b.row && a.slice == b.slice && a.size_r == b.size_r && a.size_g == b.size_g && a.size_b == b.size_b;
}

// out_a = table a at in and, when `b` is given, out_b = table b at in; the
// tables share their geometry, so each pixel's cell and weights are found
// once for both.
template <typename Element>
void apply_tetrahedral_blocks(const CubeView<Element>& a, const CubeView<Element>* b, const float* in, float* out_a,
                              float* out_b, std::size_t n) {
    thread_local TetrahedronBlock block;
    const int32_t all = diagonal_step(a);
    for (std::size_t first = 0; first < n; first += TetrahedronBlock::pixels) {
        const std::size_t count = std::min(TetrahedronBlock::pixels, n - first);
        tetrahedron_weights(in + 4 * first, count, a, block);
        tetrahedron_corner_sums(in + 4 * first, out_a + 4 * first, count, a.base, all, block);
        if (b) tetrahedron_corner_sums(in + 4 * first, out_b + 4 * first, count, b->base, all, block);
    }
}

// out rgb = the table at in rgb (tetrahedral), out alpha = in alpha, for n
// RGBA pixels; in and out may be the same row.
template <typename Element>
void apply_tetrahedral(const CubeView<Element>& table, const float* in, float* out, std::size_t n) {
    apply_tetrahedral_blocks<Element>(table, nullptr, in, out, nullptr, n);
}

// Two tables at the same colours: out_a = table a at in, out_b = table b at
// in, as apply_tetrahedral gives them; in may be neither output.
template <typename Element>
void apply_tetrahedral(const CubeView<Element>& a, const CubeView<Element>& b, const float* in, float* out_a,
                       float* out_b, std::size_t n) {
    if (same_geometry(a, b)) return apply_tetrahedral_blocks(a, &b, in, out_a, out_b, n);
    apply_tetrahedral(a, in, out_a, n);
    apply_tetrahedral(b, in, out_b, n);
}

// Calls f with the fastest reader of a bound 3D table.
template <typename F>
auto with_cube(const TextureView& t, F&& f) {
    if (t.data && t.format == PixelFormat::rgba32float) return f(FloatCube(t));
    if (t.data && t.format == PixelFormat::rgba16float) return f(HalfCube(t));
    return f(AnyCube(t));
}

}  // namespace velotone::kernels::lut
