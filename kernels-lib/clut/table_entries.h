#pragma once

// The entries of a table kernel's destination: the colour each entry
// addresses and the rows that write them.

#include <cstdint>
#include <cstring>

#include "gpu/cpu/kernel_abi.h"
#include "support/float4.h"
#include "support/grid_rows.h"
#include "support/lut_sampling.h"
#include "support/rows.h"
#include "support/scratch.h"

namespace velotone::kernels {

using namespace velotone::cpu::abi;
using namespace velotone::kernels::lut;

// The normalised colour that entry (x, y, z) of a 3D-shaped table addresses.
inline float4 cube_coordinate(const TextureView& t, uint32_t x, uint32_t y, uint32_t z) {
    return {grid_coordinate(x, t.width), grid_coordinate(y, t.height), grid_coordinate(z, std::max(t.depth, 1u)), 1.0f};
}

// The normalised colour that pixel (x, y) of a square table addresses.
inline float4 square_coordinate(const SquareGeometry& geometry, uint32_t x, uint32_t y) {
    const uint32_t n = geometry.entries;
    return {grid_coordinate(x % n, n), grid_coordinate(y % n, n), grid_coordinate((y / n) * geometry.level + x / n, n),
            1.0f};
}

// Writes f(x, y, z) over every row of the band that lies in `dst`.
template <typename F>
void write_rows(const Arguments& a, const TextureView& dst, uint32_t begin, uint32_t end, F&& f) {
    const uint32_t width = columns(a, dst);
    float* row = thread_scratch(0, 4 * std::size_t(width));
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        for (uint32_t x = 0; x < width; ++x) {
            const float4 v = f(x, y, z);
            std::memcpy(row + 4 * std::size_t(x), &v, 16);
        }
        store_row(dst, y, z, row, width);
    });
}

}  // namespace velotone::kernels
