#pragma once

// Weighted sums of rows for the convolution kernels, in blocks of 32 floats
// held in registers while every tap is added, so that each input value is
// loaded once per tap and each output value stored once.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gpu/cpu/kernel_abi.h"
#include "support/vector_clones.h"

namespace velotone::kernels {

namespace tap_block {
using Lanes = float __attribute__((vector_size(32)));
inline constexpr std::size_t lanes = 8, blocks = 4, floats = lanes * blocks;

}  // namespace tap_block

// out[i] = sum over k < count of taps[k] * rows[k][i] for n values, summed
// in tap order from zero: the same roundings as count multiply_add passes
// over a zeroed row, in either clone.
VELOTONE_VECTOR_CLONES inline void tap_sum(float* __restrict out, const float* const* rows, const float* taps,
                                           int32_t count, std::size_t n) {
    using namespace tap_block;
    std::size_t i = 0;
    for (; i + floats <= n; i += floats) {
        Lanes sum[blocks] = {};
        for (int32_t k = 0; k < count; ++k) {
            const float w = taps[k];
            const float* row = rows[k] + i;
            for (std::size_t b = 0; b < blocks; ++b) {
                Lanes v;
                std::memcpy(&v, row + b * lanes, sizeof(v));
                sum[b] += w * v;
            }
        }
        std::memcpy(out + i, sum, sizeof(sum));
    }
    for (; i < n; ++i) {
        float sum = 0.0f;
        for (int32_t k = 0; k < count; ++k) sum += taps[k] * rows[k][i];
        out[i] = sum;
    }
}

// out[i] = half[0] * centre[i] + sum over k in [1, reach] of
// half[k] * (centre[i + k step] + centre[i - k step]) for n values, each
// product rounded before it is added, in tap order.
VELOTONE_UNFUSED_VECTOR_CLONES inline void symmetric_tap_sum(float* __restrict out, const float* centre,
                                                             std::ptrdiff_t step, const float* half, int64_t reach,
                                                             std::size_t n) {
    using namespace tap_block;
    std::size_t i = 0;
    for (; i + floats <= n; i += floats) {
        Lanes sum[blocks];
        for (std::size_t b = 0; b < blocks; ++b) {
            std::memcpy(&sum[b], centre + i + b * lanes, sizeof(Lanes));
            sum[b] *= half[0];
        }
        for (int64_t k = 1; k <= reach; ++k) {
            const float w = half[k];
            const float* up = centre + i - k * step;
            const float* down = centre + i + k * step;
            for (std::size_t b = 0; b < blocks; ++b) {
                Lanes u, d;
                std::memcpy(&u, up + b * lanes, sizeof(u));
                std::memcpy(&d, down + b * lanes, sizeof(d));
                sum[b] += w * (u + d);
            }
        }
        std::memcpy(out + i, sum, sizeof(sum));
    }
    for (; i < n; ++i) {
        float sum = half[0] * centre[i];
        for (int64_t k = 1; k <= reach; ++k) sum += half[k] * (centre[i - k * step] + centre[i + k * step]);
        out[i] = sum;
    }
}

}  // namespace velotone::kernels
