#pragma once

// Small per-pixel helpers of the effect kernels: luminance, ramps, fast
// powers that vectorise, the chain's light encoding, and a row driver.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "gpu/cpu/kernel_abi.h"
#include "support/grid_rows.h"
#include "support/rows.h"
#include "support/scratch.h"
#include "support/vector_clones.h"

// Small helpers are inlined also into the vector clones of hot loops.
#define VELOTONE_ALWAYS_INLINE __attribute__((always_inline)) inline

namespace velotone::kernels {

using namespace velotone::cpu::abi;

// Rec. 709 luminance of linear RGB.
VELOTONE_ALWAYS_INLINE float luminance(float r, float g, float b) { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }

VELOTONE_ALWAYS_INLINE float saturate(float v) { return std::min(std::max(v, 0.0f), 1.0f); }

// 0 below edge0, 1 above edge1, the cubic 3t^2 - 2t^3 between; a step at
// edge0 when the edges meet.
VELOTONE_ALWAYS_INLINE float smoothstep(float edge0, float edge1, float x) {
    if (!(edge1 > edge0)) return x < edge0 ? 0.0f : 1.0f;
    const float t = saturate((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// 2^x for x in [-126, 126] (clamped; a NaN gives 2^-126), relative error
// below 2e-7: 2^floor(x) from the exponent bits times a degree-6 polynomial
// of the fraction. No branches, so loops over it vectorise.
VELOTONE_ALWAYS_INLINE float fast_exp2(float x) {
    // std::max takes its second argument only when it compares greater, so
    // a NaN becomes -126 here and is never turned into an integer.
    x = std::min(std::max(-126.0f, x), 126.0f);
    // Truncating a positive number floors it.
    const int32_t whole = int32_t(x + 128.0f) - 128;
    const float f = x - float(whole);
    const float p =
        1.0f + f * (0.6931472f +
                    f * (0.2402265f + f * (0.05550411f + f * (0.009618129f + f * (0.001333355f + f * 0.0001540353f)))));
    const int32_t bits = (whole + 127) << 23;
    float scale;
    std::memcpy(&scale, &bits, 4);
    return p * scale;
}

// log2(x) for positive normal x, absolute error below 3e-5: the exponent
// bits plus a polynomial of t = m - 1, m the mantissa in [1, 2).
VELOTONE_ALWAYS_INLINE float fast_log2(float x) {
    int32_t bits;
    std::memcpy(&bits, &x, 4);
    const float exponent = float(((bits >> 23) & 0xff) - 127);
    const int32_t mantissa_bits = (bits & 0x007fffff) | 0x3f800000;
    float m;
    std::memcpy(&m, &mantissa_bits, 4);
    // Least-squares quintic of log2(1 + t) on [0, 1], exact at t = 0.
    const float t = m - 1.0f;
    const float p = t * (1.4418251f + t * (-0.70867493f + t * (0.41539775f + t * (-0.19439042f + t * 0.045870744f))));
    return exponent + p;
}

// x^y for x in (0, 1] and y > 0, through fast_exp2(y * fast_log2(x)).
VELOTONE_ALWAYS_INLINE float fast_unit_pow(float x, float y) {
    const float p = fast_exp2(y * fast_log2(std::max(x, 1e-30f)));
    return x > 0.0f ? p : 0.0f;
}

// The processing chain carries each channel as v = sign(L) |L|^(1/2.2) of
// linear light L. Effects that add or scale light (halation, bloom, the
// vignette's exposure) work on L and give v back.
inline constexpr float chain_gamma = 2.2f;

// |x|^y with the sign of x, for finite x and y > 0.
VELOTONE_ALWAYS_INLINE float fast_signed_pow(float x, float y) {
    const float magnitude = std::fabs(x);
    const float p = fast_exp2(y * fast_log2(std::max(magnitude, 1e-30f)));
    const float r = magnitude > 0.0f ? p : 0.0f;
    return x < 0.0f ? -r : r;
}

VELOTONE_ALWAYS_INLINE float chain_to_linear(float v) { return fast_signed_pow(v, chain_gamma); }
VELOTONE_ALWAYS_INLINE float linear_to_chain(float l) { return fast_signed_pow(l, 1.0f / chain_gamma); }

// The encoded value v, whose linear light is l, with the linear light a
// added (v itself where a is 0).
VELOTONE_ALWAYS_INLINE float lit_value(float v, float l, float a) {
    const float lit = linear_to_chain(l + a);
    return a != 0.0f ? lit : v;
}
VELOTONE_ALWAYS_INLINE float lit_value(float v, float a) { return lit_value(v, chain_to_linear(v), a); }

// out = encode(decode(in) + added) in red, green and blue where added is
// not 0 (in elsewhere), alpha in's, over `count` pixels.
VELOTONE_VECTOR_CLONES inline void add_linear_light(const float* __restrict added, const float* __restrict in,
                                                    float* __restrict out, std::size_t count) {
    for (std::size_t x = 0; x < count; ++x) {
        out[4 * x] = lit_value(in[4 * x], added[4 * x]);
        out[4 * x + 1] = lit_value(in[4 * x + 1], added[4 * x + 1]);
        out[4 * x + 2] = lit_value(in[4 * x + 2], added[4 * x + 2]);
        out[4 * x + 3] = in[4 * x + 3];
    }
}

// add_linear_light for a row whose linear light the caller has already
// decoded: light = decode(in), four floats a pixel.
VELOTONE_VECTOR_CLONES inline void add_to_decoded_light(const float* __restrict added, const float* __restrict light,
                                                        const float* __restrict in, float* __restrict out,
                                                        std::size_t count) {
    for (std::size_t x = 0; x < count; ++x) {
        out[4 * x] = lit_value(in[4 * x], light[4 * x], added[4 * x]);
        out[4 * x + 1] = lit_value(in[4 * x + 1], light[4 * x + 1], added[4 * x + 1]);
        out[4 * x + 2] = lit_value(in[4 * x + 2], light[4 * x + 2], added[4 * x + 2]);
        out[4 * x + 3] = in[4 * x + 3];
    }
}

// out = encode(added) in red, green and blue (an effect shown alone on
// black), alpha in's, over `count` pixels.
VELOTONE_VECTOR_CLONES inline void show_linear_light(const float* __restrict added, const float* __restrict in,
                                                     float* __restrict out, std::size_t count) {
    for (std::size_t x = 0; x < count; ++x) {
        out[4 * x] = linear_to_chain(added[4 * x]);
        out[4 * x + 1] = linear_to_chain(added[4 * x + 1]);
        out[4 * x + 2] = linear_to_chain(added[4 * x + 2]);
        out[4 * x + 3] = in[4 * x + 3];
    }
}

// Light a (linear RGB) rolled into the picture p it is added to: with h the
// headroom max(1 - max(p), 0), x the largest channel of a and the knee
// c = knee_share * h,
//   y = x below c,  c + (h - c)(x - c) / ((h - c) + (x - c)) above,
// and a scaled by y / x: faint light adds as it is, strong light rises ever
// more slowly towards white and never past it, keeping its hue; a picture
// at or above white takes nothing.
VELOTONE_ALWAYS_INLINE void roll_in(float* a, const float* p, float knee_share) {
    const float headroom = std::max(1.0f - std::max({p[0], p[1], p[2]}), 0.0f);
    const float knee = knee_share * headroom;
    const float x = std::max({a[0], a[1], a[2]});
    const float over = std::max(x - knee, 0.0f), room = headroom - knee;
    const float y = std::min(x, knee) + (over > 0.0f ? room * over / (room + over) : 0.0f);
    const float scale = x > 0.0f ? y / x : 0.0f;
    for (int c = 0; c < 3; ++c) a[c] *= scale;
}

// Row by row over the destination: `f(src, dst, n)` on RGBA float rows
// (the source read at the destination's pixel coordinates).
template <typename F>
void map_rows(const Arguments& a, const TextureView& src, const TextureView& dst, uint32_t begin, uint32_t end, F f) {
    const uint32_t width = columns(a, dst);
    float* in = thread_scratch(0, 4 * std::size_t(width));
    float* out = thread_scratch(1, 4 * std::size_t(width));
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        const float* s = float_row(src, y, z, in, width);
        f(s, out, width, y, z);
        store_row(dst, y, z, out, width);
    });
}

}  // namespace velotone::kernels
