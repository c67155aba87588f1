#pragma once

// The rows and columns of a band that lie inside a kernel's destination.

#include <algorithm>
#include <cstdint>

#include "gpu/cpu/kernel_abi.h"

namespace velotone::kernels {

using cpu::abi::Arguments;
using cpu::abi::TextureView;

// Columns of the grid that lie inside `destination`.
inline uint32_t columns(const Arguments& a, const TextureView& destination) {
    return std::min(a.grid.width, destination.width);
}

// Calls f(y, z) for every row of [row_begin, row_end) that lies inside
// `destination`.
template <typename F>
void for_each_row(const Arguments& a, const TextureView& destination, uint32_t row_begin, uint32_t row_end, F&& f) {
    if (a.grid.height == 0) return;
    for (uint32_t r = row_begin; r < row_end; ++r) {
        const uint32_t y = r % a.grid.height, z = r / a.grid.height;
        if (y < destination.height && z < std::max(destination.depth, 1u)) f(y, z);
    }
}

// Calls f(first, last, z) for each run of the rows [row_begin, row_end) that
// lie in one layer z, cut to `destination`: its rows first to last - 1.
// For kernels that read each source row once for a whole run.
template <typename F>
void for_each_row_run(const Arguments& a, const TextureView& destination, uint32_t row_begin, uint32_t row_end, F&& f) {
    if (a.grid.height == 0) return;
    for (uint32_t r = row_begin; r < row_end;) {
        const uint32_t z = r / a.grid.height, first = r % a.grid.height;
        const uint32_t run = std::min(row_end - r, a.grid.height - first);
        r += run;
        const uint32_t last = std::min(first + run, destination.height);
        if (first < last && z < std::max(destination.depth, 1u)) f(first, last, z);
    }
}

}  // namespace velotone::kernels
