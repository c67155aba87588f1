#pragma once

// Rows of 8-bit normalised values to and from floats, as the pixel helpers
// read and write them.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "support/pixels.h"
#include "support/vector_clones.h"

namespace velotone::kernels {

// The values read_pixel gives the bytes of an rgba8unorm row: b / 255.
VELOTONE_VECTOR_CLONES inline void unorm8_to_float_row(const uint8_t* __restrict in, float* __restrict out,
                                                       std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = float(in[i]) / 255.0f;
}

// The bytes write_pixel stores for rgba8unorm values: lround(saturate(v) *
// 255), with the half-way round-up worked out on the truncated value.
VELOTONE_VECTOR_CLONES inline void float_to_unorm8_row(const float* __restrict in, uint8_t* __restrict out,
                                                       std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const float v = saturate_unit(in[i]) * 255.0f, whole = std::trunc(v);
        out[i] = uint8_t(uint32_t(whole) + uint32_t(v - whole >= 0.5f));
    }
}

}  // namespace velotone::kernels
