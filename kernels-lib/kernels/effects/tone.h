#pragma once

// Small per-pixel helpers of the effect kernels: luminance, ramps and a fast
// power of two that vectorises.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// Small helpers are inlined also into the vector clones of hot loops.
#define VELOTONE_ALWAYS_INLINE __attribute__((always_inline)) inline

namespace velotone::kernels {

// Rec. 709 luminance of linear RGB.
VELOTONE_ALWAYS_INLINE float luminance(float r, float g, float b) { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }

VELOTONE_ALWAYS_INLINE float saturate(float v) { return std::min(std::max(v, 0.0f), 1.0f); }

// 0 below edge0, 1 above edge1, the cubic 3t^2 - 2t^3 between; a step at
// edge0 when the edges meet.
inline float smoothstep(float edge0, float edge1, float x) {
    if (!(edge1 > edge0)) return x < edge0 ? 0.0f : 1.0f;
    const float t = saturate((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// 2^x for x in [-126, 126] (clamped), relative error below 2e-7: 2^floor(x)
// from the exponent bits times a degree-6 polynomial of the fraction. No
// branches, so loops over it vectorise.
VELOTONE_ALWAYS_INLINE float fast_exp2(float x) {
    x = std::min(std::max(x, -126.0f), 126.0f);
    // Truncating a positive number floors it.
    const int32_t whole = int32_t(x + 128.0f) - 128;
    const float f = x - float(whole);
    const float p =
        1.0f + f * (0.6931472f + f * (0.2402265f + f * (0.05550411f + f * (0.009618129f + f * (0.001333355f + f * 0.0001540353f)))));
    const int32_t bits = (whole + 127) << 23;
    float scale;
    std::memcpy(&scale, &bits, 4);
    return p * scale;
}

}  // namespace velotone::kernels
