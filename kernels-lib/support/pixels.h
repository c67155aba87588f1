/*
 * Converts between a texture's stored bytes and RGBA float4 values, one pixel per call. Reads and
 * writes both find the pixel through the same pitch arithmetic and then branch on the format, but
 * they treat the edge differently: a read clamps its coordinates, a write outside the texture does
 * nothing. The saturating helpers bound values before they are narrowed to integers. Nothing is
 * kept between calls; the view's pointer, pitches and format decide everything.
 */
#pragma once

// Single pixels of a bound texture in any of its formats, read and written
// as RGBA floats.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gpu/cpu/kernel_abi.h"
#include "support/float4.h"
#include "support/half_float.h"

namespace velotone::kernels {

using cpu::abi::bytes_per_pixel;
using cpu::abi::PixelFormat;
using cpu::abi::TextureView;

// For size 4, -3 gives 0 and 7 gives 3. Size 0 also gives 0, because size - 1 would wrap around to
// the largest uint32_t.
inline uint32_t clamp_coordinate(int64_t c, uint32_t size) {
    if (c <= 0 || size == 0) return 0;
    return c >= int64_t(size) ? size - 1 : uint32_t(c);
}

// Pitches count bytes, and nothing is checked here: the caller must clamp or reject the
// coordinates and test t.data first.
inline std::byte* pixel_address(const TextureView& t, uint32_t x, uint32_t y, uint32_t z) {
    return static_cast<std::byte*>(t.data) + std::size_t(z) * t.slice_pitch + std::size_t(y) * t.row_pitch +
           std::size_t(x) * bytes_per_pixel(t.format);
}

// Offsets added to the result count in T, not bytes or pixels, so column x of a four-channel row
// starts at 4 * x. y and z must already be in range.
template <typename T>
T* row_pointer(const TextureView& t, uint32_t y, uint32_t z = 0) {
    return reinterpret_cast<T*>(static_cast<std::byte*>(t.data) + std::size_t(z) * t.slice_pitch +
                                std::size_t(y) * t.row_pitch);
}

inline float srgb_to_linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

// A NaN fails the first comparison and becomes 0, so callers can round the result without meeting
// an unrepresentable value.
inline float saturate_unit(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

template <typename T>
T saturate_integer(float v, float max_value) {
    // Written as a negated test so that NaN also gives 0. Otherwise halves round up: with a
    // maximum of 255, 2.5 gives 3 and 300 gives 255.
    if (!(v > 0.0f)) return T(0);
    return v >= max_value ? T(max_value) : T(std::lround(v));
}

// The pixel at (x, y, z), coordinates clamped to the edge. Normalised formats
// read as 0..1, integer formats as their integer values, BGRA in RGBA order.
inline float4 read_pixel(const TextureView& t, int64_t x, int64_t y, int64_t z = 0) {
    if (!t.data) return {};
    const std::byte* p =
        pixel_address(t, clamp_coordinate(x, t.width), clamp_coordinate(y, t.height), clamp_coordinate(z, t.depth));
    switch (t.format) {
        case PixelFormat::rgba32float: {
            float f[4];
            std::memcpy(f, p, 16);
            return {f[0], f[1], f[2], f[3]};
        }
        case PixelFormat::rgba16float: {
            uint16_t h[4];
            std::memcpy(h, p, 8);
            return {half_to_float(h[0]), half_to_float(h[1]), half_to_float(h[2]), half_to_float(h[3])};
        }
        case PixelFormat::rgba8unorm: {
            const auto* b = reinterpret_cast<const uint8_t*>(p);
            return {b[0] / 255.0f, b[1] / 255.0f, b[2] / 255.0f, b[3] / 255.0f};
        }
        case PixelFormat::rgba8uint: {
            const auto* b = reinterpret_cast<const uint8_t*>(p);
            return {float(b[0]), float(b[1]), float(b[2]), float(b[3])};
        }
        case PixelFormat::bgra8unorm: {
            const auto* b = reinterpret_cast<const uint8_t*>(p);
            // Bytes lie in memory as B, G, R, A, so red comes from index 2.
            return {b[2] / 255.0f, b[1] / 255.0f, b[0] / 255.0f, b[3] / 255.0f};
        }
        case PixelFormat::bgra8unorm_srgb: {
            const auto* b = reinterpret_cast<const uint8_t*>(p);
            // Only the colour channels go through the sRGB curve; alpha is stored linearly.
            return {srgb_to_linear(b[2] / 255.0f), srgb_to_linear(b[1] / 255.0f), srgb_to_linear(b[0] / 255.0f),
                    b[3] / 255.0f};
        }
        case PixelFormat::rgba16uint: {
            uint16_t v[4];
            std::memcpy(v, p, 8);
            return {float(v[0]), float(v[1]), float(v[2]), float(v[3])};
        }
        case PixelFormat::rgba32uint: {
            uint32_t v[4];
            std::memcpy(v, p, 16);
            // A float holds integers exactly only up to 16777216, so larger values may be rounded:
            // 16777217 reads as 16777216.
            return {float(v[0]), float(v[1]), float(v[2]), float(v[3])};
        }
    }
    return {};
}

// Writes (x, y, z); a pixel outside the texture is dropped. Values are
// rounded to the format: half floats to nearest even, normalised and integer
// formats saturated.
inline void write_pixel(const TextureView& t, int64_t x, int64_t y, int64_t z, float4 v) {
    // The tests run on the signed 64-bit values, so the narrowing casts below cannot wrap a
    // negative coordinate into a valid one.
    if (!t.data || x < 0 || y < 0 || z < 0 || x >= t.width || y >= t.height || z >= t.depth) return;
    std::byte* p = pixel_address(t, uint32_t(x), uint32_t(y), uint32_t(z));
    switch (t.format) {
        case PixelFormat::rgba32float:
            std::memcpy(p, &v, 16);
            return;
        case PixelFormat::rgba16float: {
            const uint16_t h[4] = {float_to_half(v.x), float_to_half(v.y), float_to_half(v.z), float_to_half(v.w)};
            std::memcpy(p, h, 8);
            return;
        }
        case PixelFormat::rgba8unorm:
        case PixelFormat::bgra8unorm:
        case PixelFormat::bgra8unorm_srgb: {
            // sRGB textures are written without encoding, as their raw values.
            const bool bgra = t.format != PixelFormat::rgba8unorm;
            auto* b = reinterpret_cast<uint8_t*>(p);
            const float4 c = bgra ? float4{v.z, v.y, v.x, v.w} : v;
            // Saturating before scaling keeps the result within 0 to 255: 0.5 becomes 127.5 and is
            // stored as 128.
            for (int i = 0; i < 4; ++i) b[i] = uint8_t(std::lround(saturate_unit(c[i]) * 255.0f));
            return;
        }
        case PixelFormat::rgba8uint: {
            auto* b = reinterpret_cast<uint8_t*>(p);
            for (int i = 0; i < 4; ++i) b[i] = saturate_integer<uint8_t>(v[i], 255.0f);
            return;
        }
        case PixelFormat::rgba16uint: {
            uint16_t out[4];
            for (int i = 0; i < 4; ++i) out[i] = saturate_integer<uint16_t>(v[i], 65535.0f);
            std::memcpy(p, out, 8);
            return;
        }
        case PixelFormat::rgba32uint: {
            uint32_t out[4];
            // The limit is the largest float below 2^32. 4294967295 would round up to 2^32 as a
            // float, which does not fit in uint32_t.
            for (int i = 0; i < 4; ++i) out[i] = saturate_integer<uint32_t>(v[i], 4294967040.0f);
            std::memcpy(p, out, 16);
            return;
        }
    }
}

inline void write_pixel(const TextureView& t, int64_t x, int64_t y, float4 v) { write_pixel(t, x, y, 0, v); }

}  // namespace velotone::kernels
