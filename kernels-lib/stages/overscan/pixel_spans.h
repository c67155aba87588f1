#pragma once

// Row spans of the overscan kernels: the gate layers are 8-bit normalised
// textures, read and written here without the per-pixel format switch of the
// generic helpers.

#include <cmath>

#include "gpu/cpu/kernel_abi.h"
#include "support/pixels.h"
#include "support/rows.h"
#include "support/vector_clones.h"

namespace velotone::kernels::overscan {

using namespace velotone::cpu::abi;

// out[i] = in[i] / 255 for n values.
VELOTONE_VECTOR_CLONES inline void unorm8_to_float(const uint8_t* __restrict in, float* __restrict out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = float(in[i]) * (1.0f / 255.0f);
}

// out[i] = round(clamp(in[i], 0, 1) * 255) for n values.
VELOTONE_VECTOR_CLONES inline void float_to_unorm8_loop(const float* __restrict in, uint8_t* __restrict out,
                                                        std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        // Written as selects, which vectorise (NaN gives 0).
        float v = in[i] * 255.0f + 0.5f;
        v = v > 0.0f ? v : 0.0f;
        v = v < 255.0f ? v : 255.0f;
        out[i] = uint8_t(int32_t(v));
    }
}

#ifdef VELOTONE_HAS_VECTOR_CLONES
// Eight values of the loop below in AVX2: the same fused multiply-add, the
// selects as max and min (which give their second operand for NaN, as the
// selects do), truncated to integers.
__attribute__((target("avx2,fma"), always_inline)) inline __m256i unorm8_lanes(const float* p) {
    const __m256 scale = _mm256_set1_ps(255.0f);
    const __m256 v = _mm256_fmadd_ps(_mm256_loadu_ps(p), scale, _mm256_set1_ps(0.5f));
    return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), scale));
}

// The loop's AVX2 form, 32 values at a time, packed to bytes in order.
__attribute__((target("avx2,fma"))) inline void float_to_unorm8_avx2(const float* __restrict in,
                                                                     uint8_t* __restrict out, std::size_t n) {
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i low = _mm256_packs_epi32(unorm8_lanes(in + i), unorm8_lanes(in + i + 8));
        const __m256i high = _mm256_packs_epi32(unorm8_lanes(in + i + 16), unorm8_lanes(in + i + 24));
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(low, high), order);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), bytes);
    }
    for (; i < n; ++i) {
        float v = std::fma(in[i], 255.0f, 0.5f);
        v = v > 0.0f ? v : 0.0f;
        v = v < 255.0f ? v : 255.0f;
        out[i] = uint8_t(int32_t(v));
    }
}
#endif

inline void float_to_unorm8(const float* __restrict in, uint8_t* __restrict out, std::size_t n) {
#ifdef VELOTONE_HAS_VECTOR_CLONES
    if (runs_level3_clones()) return float_to_unorm8_avx2(in, out, n);
#endif
    float_to_unorm8_loop(in, out, n);
}

// `count` pixels of row y from column x0 as RGBA floats; columns and rows
// outside the texture read its nearest edge pixel.
inline void load_clamped_span(const TextureView& t, int64_t x0, int64_t y, int64_t z, float* out, uint32_t count) {
    if (t.format != PixelFormat::rgba8unorm || !t.data || t.width == 0 || t.height == 0) {
        return load_span(t, x0, y, z, out, count);
    }
    const uint8_t* row = row_pointer<uint8_t>(t, clamp_coordinate(y, t.height), clamp_coordinate(z, t.depth));
    const int64_t first = std::clamp<int64_t>(x0, 0, t.width);
    const int64_t last = std::clamp<int64_t>(x0 + int64_t(count), 0, t.width);
    const auto edge = [&](int64_t x, float* pixel) {
        const uint8_t* p = row + 4 * std::size_t(clamp_coordinate(x, t.width));
        for (int c = 0; c < 4; ++c) pixel[c] = float(p[c]) * (1.0f / 255.0f);
    };
    for (int64_t x = x0; x < std::min<int64_t>(first, x0 + count); ++x) edge(x, out + 4 * std::size_t(x - x0));
    if (last > first) {
        unorm8_to_float(row + 4 * std::size_t(first), out + 4 * std::size_t(first - x0), 4 * std::size_t(last - first));
    }
    for (int64_t x = std::max<int64_t>(last, x0); x < x0 + int64_t(count); ++x) edge(x, out + 4 * std::size_t(x - x0));
}

// Writes `count` RGBA float pixels into row y from column 0, clipped to the
// texture; 8-bit values are saturated and rounded to nearest.
inline void store_clipped_row(const TextureView& t, int64_t y, int64_t z, const float* in, uint32_t count) {
    if (t.format != PixelFormat::rgba8unorm) return store_row(t, y, z, in, count);
    if (!t.data || y < 0 || z < 0 || y >= t.height || z >= t.depth) return;
    float_to_unorm8(in, row_pointer<uint8_t>(t, uint32_t(y), uint32_t(z)), 4 * std::size_t(std::min(count, t.width)));
}

}  // namespace velotone::kernels::overscan
