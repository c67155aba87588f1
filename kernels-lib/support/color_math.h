#pragma once

// Arithmetic shared by the colour and film kernels: the working encoding,
// fast vectorisable log2/exp2, luminance, and the row driver of per-pixel
// kernels.
//
// The working encoding: between the input and output colour-space
// transforms the picture holds RGB with Rec.709 primaries and a D65 white,
// each channel v = sign(L) |L|^(1/2.2) of display light L, L = 1 the
// display's white. Values are not clamped: light above white stays above 1
// and negative values pass. Scene-referred sources (ACEScct, Cineon,
// MRG WG/Intermediate) reach it through view curves that bring their whole
// code range into 0..1 (resources/colour_tables/colour_spaces.h). Kernels
// that work on light (white balance, exposure, saturation, filtration)
// decode with the 2.2 power and encode again; middle grey is L = 0.18.

#include <bit>
#include <cmath>
#include <cstdint>

#include "gpu/cpu/kernel_abi.h"
#include "gpu/kernel_arguments.h"
#include "support/arguments.h"
#include "support/grid_rows.h"
#include "support/pixels.h"
#include "support/rows.h"
#include "support/scratch.h"
#include "support/streaming.h"

namespace velotone::kernels::color {

using namespace velotone::cpu::abi;

// Every helper and loop body below is inlined into the row driver, which
// compiles each kernel's row work twice, for AVX2 with FMA and for the
// baseline, and picks one at run time (see transform_rows).
#define VELOTONE_COLOR_INLINE __attribute__((always_inline)) inline
#define VELOTONE_INLINE_LAMBDA __attribute__((always_inline))

inline constexpr float encoding_gamma = 2.2f;
inline constexpr float middle_grey = 0.18f;
// Rec.709 luminance weights of linear RGB.
inline constexpr float luma_r = 0.2126f, luma_g = 0.7152f, luma_b = 0.0722f;
inline constexpr float log2_10 = 3.32192809488736f;

// The two functions below are written as straight-line code whose
// selects pick between values already computed, so that the compiler turns
// loops over them into vector code.

// log2(x) for x > 0 (x = 0 gives -127): the exponent plus a polynomial
// fit of log2(m) = z P(z), z = m - 1, over the mantissa m in
// [sqrt(1/2), sqrt(2)); absolute error below 6e-8.
VELOTONE_COLOR_INLINE float fast_log2(float x) {
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const float e = float(int32_t((bits >> 23) & 0xffu) - 127);
    const float m = std::bit_cast<float>((bits & 0x007fffffu) | 0x3f800000u);
    const bool high = m > 1.41421356f;
    const float half = m * 0.5f, e_up = e + 1.0f;
    const float z = (high ? half : m) - 1.0f;
    const float p =
        1.44269500f +
        z * (-0.721347468f +
             z * (0.480910753f +
                  z * (-0.360693268f +
                       z * (0.287903261f +
                            z * (-0.239169881f + z * (0.216078226f + z * (-0.205861881f + z * 0.123109685f)))))));
    return (high ? e_up : e) + z * p;
}

// 2^y: 2^round(y) from the exponent bits times a polynomial fit of 2^f,
// |f| <= 1/2; 0 below 2^-126, NaN kept; relative error below 1e-7.
VELOTONE_COLOR_INLINE float fast_exp2(float y) {
    // NaN fails both comparisons and is clamped too, so the exponent bits
    // are always computed from a number in range.
    const float c = y >= -126.0f ? (y <= 127.0f ? y : 127.0f) : -126.0f;
    // Round to nearest by the float adder (1.5 * 2^23 leaves no fraction
    // bits): no library call.
    const float k = (c + 12582912.0f) - 12582912.0f;
    const float f = c - k;
    const float p =
        1.00000008f +
        f * (0.693147188f + f * (0.240221075f + f * (0.0555035711f + f * (0.00967603192f + f * 0.00133908634f))));
    const float r = p * std::bit_cast<float>(uint32_t(int32_t(k) + 127) << 23);
    const float finite = y < -126.0f ? 0.0f : r;
    return y == y ? finite : y;
}

// sign(v) |v|^p; 0 stays 0.
VELOTONE_COLOR_INLINE float signed_power(float v, float p) {
    const float a = std::fabs(v);
    const float r = fast_exp2(p * fast_log2(a));
    return std::copysign(a > 0.0f ? r : 0.0f, v);
}

VELOTONE_COLOR_INLINE float decode(float v) { return signed_power(v, encoding_gamma); }
VELOTONE_COLOR_INLINE float encode(float l) { return signed_power(l, 1.0f / encoding_gamma); }

VELOTONE_COLOR_INLINE float luminance(float r, float g, float b) { return luma_r * r + luma_g * g + luma_b * b; }

// The larger and the smaller of two values as plain selects (std::fmax and
// std::fmin stop loops from vectorising).
VELOTONE_COLOR_INLINE float larger(float a, float b) { return a > b ? a : b; }
VELOTONE_COLOR_INLINE float smaller(float a, float b) { return a < b ? a : b; }

// One row as planes: `count` floats of each channel.
struct Planes {
    float* r;
    float* g;
    float* b;
    float* a;
    uint32_t count;
};

// v = f(v) for every value of the three colour planes.
template <class F>
VELOTONE_COLOR_INLINE void each_colour(const Planes& p, const F& f) {
    for (float* __restrict c : {p.r, p.g, p.b})
        for (uint32_t i = 0; i < p.count; ++i) c[i] = f(c[i]);
}

VELOTONE_COLOR_INLINE void decode_planes(const Planes& p) {
    each_colour(p, [](float v) VELOTONE_INLINE_LAMBDA { return decode(v); });
}
VELOTONE_COLOR_INLINE void encode_planes(const Planes& p) {
    each_colour(p, [](float v) VELOTONE_INLINE_LAMBDA { return encode(v); });
}

// Runs f compiled for AVX2 with FMA.
template <class F>
__attribute__((target("avx2,fma"))) void run_avx2_fma(const F& f) {
    f();
}

// Runs f with the widest vector code the processor offers. f's loops are
// compiled in the context of each target, so they must be inlined into it
// (VELOTONE_COLOR_INLINE functions and VELOTONE_INLINE_LAMBDA lambdas).
template <class F>
VELOTONE_COLOR_INLINE void run_vectorised(const F& f) {
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx2_fma = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    }();
    if (avx2_fma) return run_avx2_fma(f);
#endif
    f();
}

VELOTONE_COLOR_INLINE void split(const float* __restrict rgba, const Planes& p) {
    float* __restrict r = p.r;
    float* __restrict g = p.g;
    float* __restrict b = p.b;
    float* __restrict a = p.a;
    // A size_t index keeps 4 i a plain stride (a 32-bit one could wrap), so
    // the loop is vector code, not gathers.
    for (std::size_t i = 0; i < p.count; ++i) {
        r[i] = rgba[4 * i];
        g[i] = rgba[4 * i + 1];
        b[i] = rgba[4 * i + 2];
        a[i] = rgba[4 * i + 3];
    }
}

VELOTONE_COLOR_INLINE void merge(const Planes& p, float* __restrict rgba) {
    const float* __restrict r = p.r;
    const float* __restrict g = p.g;
    const float* __restrict b = p.b;
    const float* __restrict a = p.a;
    for (std::size_t i = 0; i < p.count; ++i) {
        rgba[4 * i] = r[i];
        rgba[4 * i + 1] = g[i];
        rgba[4 * i + 2] = b[i];
        rgba[4 * i + 3] = a[i];
    }
}

// A row of the destination (args::destination) to write float RGBA values
// into: its own memory when it holds 32-bit floats, otherwise `scratch` for
// store_row. Rows handed here lie inside the destination.
inline float* output_row(const TextureView& dst, uint32_t y, uint32_t z, float* scratch) {
    return dst.format == PixelFormat::rgba32float ? row_pointer<float>(dst, y, z) : scratch;
}

inline bool same_texture(const TextureView& a, const TextureView& b) {
    return a.data == b.data && a.format == b.format && a.row_pitch == b.row_pitch && a.slice_pitch == b.slice_pitch;
}

inline void finish_row(const TextureView& dst, uint32_t y, uint32_t z, const float* out, const float* scratch,
                       uint32_t width) {
    if (out == scratch) store_row(dst, y, z, out, width);
}

// The per-pixel driver: every row of the destination (args::destination)
// is read from the source (args::source) at the same coordinates as RGBA
// floats, handed to f(rgba, count, y, z) to be changed in place, and
// written out. The row is the destination's own when it holds floats (with
// nothing to copy in place), per-thread scratch otherwise. f runs as vector
// code (run_vectorised), so it must be a VELOTONE_INLINE_LAMBDA. Source and
// destination may be one texture and of either float format.
template <class F>
void rgba_rows(const Arguments& a, uint32_t begin, uint32_t end, const F& f) {
    const TextureView& src = texture(a, args::source);
    const TextureView& dst = texture(a, args::destination);
    if (!dst.data) return;
    const uint32_t width = columns(a, dst);
    float* scratch = thread_scratch(0, 4 * std::size_t(width));
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        float* row = output_row(dst, y, z, scratch);
        if (row == scratch || !same_texture(src, dst)) load_row(src, y, z, row, width);
        run_vectorised([&]() VELOTONE_INLINE_LAMBDA { f(row, width, y, z); });
        finish_row(dst, y, z, row, scratch, width);
    });
}

// The picture as it is, for settings at which a kernel changes nothing: in
// place there is nothing to do, otherwise every row is copied.
inline void copy_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = texture(a, args::source);
    const TextureView& dst = texture(a, args::destination);
    if (!dst.data || (src.data == dst.data && src.format == dst.format)) return;
    copy_texture_rows(a, src, dst, begin, end);
}

// The per-pixel driver of rgba_rows with each row split into planes for
// f(planes, y, z) and merged again afterwards; float rows are split straight
// from the source and merged straight into the destination.
template <class F>
void transform_rows(const Arguments& a, uint32_t begin, uint32_t end, const F& f) {
    const TextureView& src = texture(a, args::source);
    const TextureView& dst = texture(a, args::destination);
    if (!dst.data) return;
    const uint32_t width = columns(a, dst);
    float* scratch = thread_scratch(0, 4 * std::size_t(width));
    float* planes = thread_scratch(1, 4 * std::size_t(width));
    const Planes p{planes, planes + width, planes + 2 * std::size_t(width), planes + 3 * std::size_t(width), width};
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        const float* in = float_row(src, y, z, scratch, width);
        float* out = output_row(dst, y, z, scratch);
        run_vectorised([&]() VELOTONE_INLINE_LAMBDA {
            split(in, p);
            f(p, y, z);
            merge(p, out);
        });
        finish_row(dst, y, z, out, scratch, width);
    });
}

}  // namespace velotone::kernels::color
