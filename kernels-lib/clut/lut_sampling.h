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

#include "gpu/cpu/kernel_abi.h"

namespace velotone::kernels::lut {

using cpu::abi::float4;
using cpu::abi::PixelFormat;
using cpu::abi::TextureView;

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

// A 3D table of 32-bit floats, read without conversion.
struct FloatCube {
    explicit FloatCube(const TextureView& t)
        : base(static_cast<const float*>(t.data)), row(t.row_pitch / 4), slice(t.slice_pitch / 4), size_r(t.width),
          size_g(t.height), size_b(std::max(t.depth, 1u)) {}
    float4 entry(uint32_t r, uint32_t g, uint32_t b) const {
        const float* p = base + std::size_t(b) * slice + std::size_t(g) * row + std::size_t(r) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    const float* base;
    std::size_t row, slice;
    uint32_t size_r, size_g, size_b;
};

// A 3D table of any texture format.
struct AnyCube {
    explicit AnyCube(const TextureView& t)
        : texture(t), size_r(t.width), size_g(t.height), size_b(std::max(t.depth, 1u)) {}
    float4 entry(uint32_t r, uint32_t g, uint32_t b) const { return cpu::abi::read_pixel(texture, r, g, b); }
    const TextureView& texture;
    uint32_t size_r, size_g, size_b;
};

// A square 2D table of any texture format; reads outside a texture too small
// for its level clamp to the edge.
struct SquareTable {
    explicit SquareTable(const TextureView& t)
        : texture(t), geometry(square_geometry(t.width)), size_r(geometry.entries), size_g(geometry.entries),
          size_b(geometry.entries) {}
    float4 entry(uint32_t r, uint32_t g, uint32_t b) const {
        const uint32_t n = geometry.entries, level = geometry.level;
        return cpu::abi::read_pixel(texture, (b % level) * n + r, (b / level) * n + g, 0);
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

// Calls f with the fastest reader of a bound 3D table.
template <typename F>
auto with_cube(const TextureView& t, F&& f) {
    if (t.data && t.format == PixelFormat::rgba32float) return f(FloatCube(t));
    return f(AnyCube(t));
}

}  // namespace velotone::kernels::lut
