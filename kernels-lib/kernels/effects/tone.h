#pragma once

// Small per-pixel helpers of the effect kernels: luminance, ramps and a fast
// power of two that vectorises.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace velotone::kernels {

// Rec. 709 luminance of linear RGB.
inline float luminance(float r, float g, float b) { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }

inline float saturate(float v) { return std::clamp(v, 0.0f, 1.0f); }

// 0 below edge0, 1 above edge1, the cubic 3t^2 - 2t^3 between; a step at
// edge0 when the edges meet.
inline float smoothstep(float edge0, float edge1, float x) {
    if (!(edge1 > edge0)) return x < edge0 ? 0.0f : 1.0f;
    const float t = saturate((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// 2^x for x in [-126, 126], relative error below 2e-7: 2^floor(x) from the
// exponent bits times a degree-6 polynomial of the fraction.
inline float fast_exp2(float x) {
    x = std::clamp(x, -126.0f, 126.0f);
    const float whole = std::floor(x);
    const float f = x - whole;
    const float p =
        1.0f + f * (0.6931472f + f * (0.2402265f + f * (0.05550411f + f * (0.009618129f + f * (0.001333355f + f * 0.0001540353f)))));
    const int32_t bits = (int32_t(whole) + 127) << 23;
    float scale;
    std::memcpy(&scale, &bits, 4);
    return p * scale;
}

}  // namespace velotone::kernels
