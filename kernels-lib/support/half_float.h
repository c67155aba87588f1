#pragma once

// Half floats (IEEE binary16) to and from floats, one value or a row at a
// time (the rows with F16C where the processor has it).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "support/finite_value.h"
#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace velotone::kernels {

// Half floats (IEEE binary16), rounded to nearest even on conversion. A
// finite value beyond the largest finite half (65504) is stored as that
// largest half of its sign: no finite value becomes an infinity.
// Infinities and NaN stay what they are.

inline float half_to_float(uint16_t h) {
    const uint32_t sign = uint32_t(h & 0x8000u) << 16;
    const uint32_t exponent = (h >> 10) & 0x1fu;
    const uint32_t mantissa = h & 0x3ffu;
    uint32_t bits;
    if (exponent == 0x1f) {
        bits = sign | 0x7f800000u | (mantissa << 13);
    } else if (exponent != 0) {
        bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
    } else if (mantissa == 0) {
        bits = sign;
    } else {
        // Subnormal half: mantissa * 2^-24.
        float magnitude = float(mantissa) * 5.9604644775390625e-08f;
        std::memcpy(&bits, &magnitude, 4);
        bits |= sign;
    }
    float result;
    std::memcpy(&result, &bits, 4);
    return result;
}

inline uint16_t float_to_half(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const uint32_t sign = (bits >> 16) & 0x8000u;
    const uint32_t magnitude = bits & 0x7fffffffu;
    if (magnitude >= 0x7f800000u) {  // infinity or NaN
        return uint16_t(sign | 0x7c00u | (magnitude > 0x7f800000u ? 0x200u : 0u));
    }
    if (magnitude >= 0x477ff000u) return uint16_t(sign | 0x7bffu);  // beyond 65504: the largest half
    if (magnitude < 0x38800000u) {                                  // subnormal half or zero
        float f;
        const uint32_t m = magnitude;
        std::memcpy(&f, &m, 4);
        // Scale into the integer mantissa; the conversion rounds to nearest even.
        return uint16_t(sign | uint32_t(std::nearbyint(f * 16777216.0f)));
    }
    // Normal: rebias the exponent and round the 13 dropped bits to nearest even.
    const uint32_t rebased = magnitude - 0x38000000u;
    const uint32_t rounded = rebased + 0x0fffu + ((rebased >> 13) & 1u);
    return uint16_t(sign | (rounded >> 13));
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("f16c,avx"))) inline void half_to_float_f16c(const uint16_t* in, float* out, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm256_storeu_ps(out + i, _mm256_cvtph_ps(h));
    }
    for (; i < n; ++i) out[i] = half_to_float(in[i]);
}
// Eight floats as halves, as float_to_half converts them: min(max(v,
// -65504), 65504) for finite v (with the value second, max and min hand a
// NaN on); infinities kept.
__attribute__((target("f16c,avx"))) inline __m128i eight_halves(__m256 value) {
    const __m256 largest = _mm256_set1_ps(65504.0f), lowest = _mm256_set1_ps(-65504.0f);
    const __m256 infinity = _mm256_set1_ps(std::numeric_limits<float>::infinity());
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    const __m256 clamped = _mm256_min_ps(largest, _mm256_max_ps(lowest, value));
    const __m256 infinite = _mm256_cmp_ps(_mm256_and_ps(value, magnitude), infinity, _CMP_EQ_OQ);
    // The select as masks: GCC splits a blend on a comparison into a branch
    // a lane.
    const __m256 kept = _mm256_or_ps(_mm256_and_ps(infinite, value), _mm256_andnot_ps(infinite, clamped));
    return _mm256_cvtps_ph(kept, _MM_FROUND_TO_NEAREST_INT);
}
__attribute__((target("f16c,avx"))) inline void float_to_half_f16c(const float* in, uint16_t* out, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), eight_halves(_mm256_loadu_ps(in + i)));
    for (; i < n; ++i) out[i] = float_to_half(in[i]);
}
// float_to_half_f16c with streaming stores where `out` is 16-byte aligned
// (see support/streaming.h).
__attribute__((target("f16c,avx"))) inline void stream_float_to_half_f16c(const float* in, uint16_t* out,
                                                                          std::size_t n) {
    std::size_t i = 0;
    for (; i < n && reinterpret_cast<uintptr_t>(out + i) % 16 != 0; ++i) out[i] = float_to_half(in[i]);
    for (; i + 8 <= n; i += 8)
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + i), eight_halves(_mm256_loadu_ps(in + i)));
    for (; i < n; ++i) out[i] = float_to_half(in[i]);
}
// Eight floats made finite numbers of the half range, then halves: each
// v as float_to_half(finite_value(v, 65504)) (support/finite_value.h) has
// it, +inf 65504, -inf -65504, NaN 0. Written past the cache with
// `streaming` (see support/streaming.h) where `out` is 16-byte aligned.
__attribute__((target("f16c,avx"))) inline void float_to_finite_half_f16c(const float* in, uint16_t* out, std::size_t n,
                                                                          bool streaming) {
    const auto finite_half = [](float v) { return float_to_half(finite_value(v, 65504.0f)); };
    std::size_t i = 0;
    if (streaming)
        for (; i < n && reinterpret_cast<uintptr_t>(out + i) % 16 != 0; ++i) out[i] = finite_half(in[i]);
    const __m256 largest = _mm256_set1_ps(65504.0f), lowest = _mm256_set1_ps(-65504.0f);
    for (; i + 8 <= n; i += 8) {
        const __m256 value = _mm256_loadu_ps(in + i);
        // max and min with the value second hand a NaN on; the order test
        // then makes it 0.
        const __m256 clamped = _mm256_min_ps(largest, _mm256_max_ps(lowest, value));
        const __m256 finite = _mm256_and_ps(clamped, _mm256_cmp_ps(value, value, _CMP_ORD_Q));
        const __m128i h = _mm256_cvtps_ph(finite, _MM_FROUND_TO_NEAREST_INT);
        if (streaming) {
            _mm_stream_si128(reinterpret_cast<__m128i*>(out + i), h);
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), h);
        }
    }
    for (; i < n; ++i) out[i] = finite_half(in[i]);
}
// F16C and AVX present and AVX state enabled by the system.
inline bool has_f16c() {
    static const bool supported = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
        const bool f16c = c & (1u << 29), avx = c & (1u << 28), osxsave = c & (1u << 27);
        if (!(f16c && avx && osxsave)) return false;
        unsigned low = 0, high = 0;
        __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        return (low & 6u) == 6u;
    }();
    return supported;
}
#endif

inline void half_to_float_row(const uint16_t* in, float* out, std::size_t n) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (has_f16c()) return half_to_float_f16c(in, out, n);
#endif
    for (std::size_t i = 0; i < n; ++i) out[i] = half_to_float(in[i]);
}

inline void float_to_half_row(const float* in, uint16_t* out, std::size_t n) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (has_f16c()) return float_to_half_f16c(in, out, n);
#endif
    for (std::size_t i = 0; i < n; ++i) out[i] = float_to_half(in[i]);
}

// float_to_half_row written past the cache where the processor can.
inline void stream_float_to_half_row(const float* in, uint16_t* out, std::size_t n) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (has_f16c()) return stream_float_to_half_f16c(in, out, n);
#endif
    for (std::size_t i = 0; i < n; ++i) out[i] = float_to_half(in[i]);
}

}  // namespace velotone::kernels
