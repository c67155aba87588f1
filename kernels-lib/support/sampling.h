#pragma once

// Bilinear and trilinear samples of a bound texture at normalised
// coordinates.

#include <cmath>
#include <cstdint>

#include "gpu/cpu/kernel_abi.h"
#include "support/float4.h"
#include "support/pixels.h"

namespace velotone::kernels {

using cpu::abi::TextureView;

// Bilinear sample at normalised coordinates (u, v) of layer z, where
// (0, 0) is the top-left corner of the first pixel and (1, 1) the
// bottom-right corner of the last: texel centres sit at (i + 0.5) / size.
// Clamped to the edge.
inline float4 sample_bilinear(const TextureView& t, float u, float v, int64_t z = 0) {
    if (!t.data) return {};
    const float fx = u * float(t.width) - 0.5f;
    const float fy = v * float(t.height) - 0.5f;
    const float x0f = std::floor(fx), y0f = std::floor(fy);
    const float ax = fx - x0f, ay = fy - y0f;
    const int64_t x0 = int64_t(x0f), y0 = int64_t(y0f);
    const float4 p00 = read_pixel(t, x0, y0, z), p10 = read_pixel(t, x0 + 1, y0, z);
    const float4 p01 = read_pixel(t, x0, y0 + 1, z), p11 = read_pixel(t, x0 + 1, y0 + 1, z);
    const float4 top = p00 + (p10 - p00) * ax;
    const float4 bottom = p01 + (p11 - p01) * ax;
    return top + (bottom - top) * ay;
}

// Trilinear sample of a 3D texture at normalised (u, v, w), texel centres at
// (i + 0.5) / size on each axis, clamped to the edge.
inline float4 sample_trilinear(const TextureView& t, float u, float v, float w) {
    if (!t.data) return {};
    const float fz = w * float(t.depth) - 0.5f;
    const float z0f = std::floor(fz);
    const float az = fz - z0f;
    const float4 near = sample_bilinear(t, u, v, int64_t(z0f));
    const float4 far = sample_bilinear(t, u, v, int64_t(z0f) + 1);
    return near + (far - near) * az;
}

// The normalised coordinate of the centre of pixel i on an axis of `size`.
inline float pixel_centre(uint32_t i, uint32_t size) { return (float(i) + 0.5f) / float(size); }

}  // namespace velotone::kernels
