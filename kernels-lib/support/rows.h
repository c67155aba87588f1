#pragma once

// Whole rows and spans of a bound texture as RGBA floats, with the fast
// paths of the system's own formats.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gpu/cpu/kernel_abi.h"
#include "support/half_float.h"
#include "support/pixels.h"
#include "support/unorm8.h"

namespace velotone::kernels {

using cpu::abi::PixelFormat;
using cpu::abi::TextureView;

// Reads `count` pixels of row (y, z) starting at column x0 into `out` as
// RGBA floats (4 * count values). Columns, rows and layers outside the
// texture are clamped to its edge.
inline void load_span(const TextureView& t, int64_t x0, int64_t y, int64_t z, float* out, uint32_t count) {
    if (!t.data || t.width == 0) {
        std::fill(out, out + 4 * std::size_t(count), 0.0f);
        return;
    }
    const uint32_t cy = clamp_coordinate(y, t.height), cz = clamp_coordinate(z, t.depth);
    const int64_t first = std::clamp<int64_t>(x0, 0, t.width), last = std::clamp<int64_t>(x0 + count, 0, t.width);
    float* inside_out = out + 4 * std::size_t(first - x0);
    if (last > first) {
        const std::size_t n = std::size_t(last - first);
        if (t.format == PixelFormat::rgba32float) {
            std::memcpy(inside_out, row_pointer<float>(t, cy, cz) + 4 * first, n * 16);
        } else if (t.format == PixelFormat::rgba16float) {
            half_to_float_row(row_pointer<uint16_t>(t, cy, cz) + 4 * first, inside_out, n * 4);
        } else if (t.format == PixelFormat::rgba8unorm) {
            unorm8_to_float_row(row_pointer<uint8_t>(t, cy, cz) + 4 * first, inside_out, n * 4);
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                const float4 v = read_pixel(t, first + int64_t(i), cy, cz);
                std::memcpy(inside_out + 4 * i, &v, 16);
            }
        }
    }
    for (int64_t x = x0; x < std::min<int64_t>(first, x0 + count); ++x) {
        const float4 v = read_pixel(t, x, cy, cz);
        std::memcpy(out + 4 * std::size_t(x - x0), &v, 16);
    }
    for (int64_t x = std::max<int64_t>(last, x0); x < x0 + count; ++x) {
        const float4 v = read_pixel(t, x, cy, cz);
        std::memcpy(out + 4 * std::size_t(x - x0), &v, 16);
    }
}

inline void load_row(const TextureView& t, int64_t y, int64_t z, float* out, uint32_t count) {
    load_span(t, 0, y, z, out, count);
}

// Row (y, z) as RGBA floats from column 0: the texture's own memory when it
// holds 32-bit floats and has at least `count` columns, otherwise `scratch`
// (4 * count floats) filled by load_row.
inline const float* float_row(const TextureView& t, int64_t y, int64_t z, float* scratch, uint32_t count) {
    if (t.data && t.format == PixelFormat::rgba32float && count <= t.width)
        return row_pointer<float>(t, clamp_coordinate(y, t.height), clamp_coordinate(z, t.depth));
    load_row(t, y, z, scratch, count);
    return scratch;
}

// Writes `count` RGBA float pixels into row (y, z) from column x0, clipped
// to the texture's width; a row outside the texture is dropped.
inline void store_span(const TextureView& t, uint32_t x0, int64_t y, int64_t z, const float* in, uint32_t count) {
    if (!t.data || y < 0 || z < 0 || y >= t.height || z >= t.depth || x0 >= t.width) return;
    const uint32_t inside = std::min(count, t.width - x0);
    const std::size_t first = 4 * std::size_t(x0);
    if (t.format == PixelFormat::rgba32float) {
        std::memcpy(row_pointer<float>(t, uint32_t(y), uint32_t(z)) + first, in, std::size_t(inside) * 16);
    } else if (t.format == PixelFormat::rgba16float) {
        float_to_half_row(in, row_pointer<uint16_t>(t, uint32_t(y), uint32_t(z)) + first, std::size_t(inside) * 4);
    } else if (t.format == PixelFormat::rgba8unorm) {
        float_to_unorm8_row(in, row_pointer<uint8_t>(t, uint32_t(y), uint32_t(z)) + first, std::size_t(inside) * 4);
    } else {
        for (uint32_t x = 0; x < inside; ++x) {
            const float* p = in + 4 * std::size_t(x);
            write_pixel(t, x0 + x, y, z, float4{p[0], p[1], p[2], p[3]});
        }
    }
}

// Writes `count` RGBA float pixels (clipped to the texture's width) into row
// (y, z) from column 0; a row outside the texture is dropped.
inline void store_row(const TextureView& t, int64_t y, int64_t z, const float* in, uint32_t count) {
    store_span(t, 0, y, z, in, count);
}

}  // namespace velotone::kernels
