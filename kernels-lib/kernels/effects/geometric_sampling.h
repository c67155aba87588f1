#pragma once

// Resampling of a picture at arbitrary positions, shared by the kernels that
// move the picture (gate weave, transform, warp).
//
// Positions are in source pixels, with (0, 0) the top-left corner of the
// first pixel, so pixel centres sit at (i + 0.5, j + 0.5). The filter is the
// interpolating Catmull-Rom cubic (Keys, a = -0.5) over 4 x 4 pixels, its
// footprint clamped to the picture. Beyond the picture the result fades to
// transparent black over one pixel: it is multiplied by the coverage
// c = clamp(0.5 + d_x, 0, 1) * clamp(0.5 + d_y, 0, 1), with d the distance
// from the position to the nearest picture border on each axis (negative
// outside), so a position on the border gives one half and a pixel centre
// inside gives one.

#include <cmath>

#include "gpu/cpu/kernel_abi.h"

namespace velotone::kernels {

using namespace velotone::cpu::abi;

// Catmull-Rom weights of the four pixels around a position whose fraction
// past the second pixel's centre is t in [0, 1).
inline void cubic_weights(float t, float w[4]) {
    const float t2 = t * t, t3 = t2 * t;
    w[0] = -0.5f * t3 + t2 - 0.5f * t;
    w[1] = 1.5f * t3 - 2.5f * t2 + 1.0f;
    w[2] = -1.5f * t3 + 2.0f * t2 + 0.5f * t;
    w[3] = 0.5f * t3 - 0.5f * t2;
}

inline float edge_coverage(float position, uint32_t size) {
    const float d = std::min(position, float(size) - position);
    return std::clamp(0.5f + d, 0.0f, 1.0f);
}

// The filtered, edge-faded value at source position (px, py) of layer z.
inline float4 sample_cubic(const TextureView& t, float px, float py, uint32_t z) {
    const float coverage = edge_coverage(px, t.width) * edge_coverage(py, t.height);
    if (!(coverage > 0.0f)) return {};
    const float fx = px - 0.5f, fy = py - 0.5f;
    const float x0 = std::floor(fx), y0 = std::floor(fy);
    float wx[4], wy[4];
    cubic_weights(fx - x0, wx);
    cubic_weights(fy - y0, wy);
    const int64_t ix = int64_t(x0) - 1, iy = int64_t(y0) - 1;
    float sum[4] = {0, 0, 0, 0};
    const bool inside = t.format == PixelFormat::rgba32float && ix >= 0 && iy >= 0 && ix + 3 < int64_t(t.width) &&
                        iy + 3 < int64_t(t.height);
    for (int j = 0; j < 4; ++j) {
        float row[4] = {0, 0, 0, 0};
        if (inside) {
            const float* p = row_pointer<float>(t, uint32_t(iy + j), z) + 4 * ix;
            for (int i = 0; i < 4; ++i)
                for (int c = 0; c < 4; ++c) row[c] += wx[i] * p[4 * i + c];
        } else {
            for (int i = 0; i < 4; ++i) {
                const float4 p = read_pixel(t, ix + i, iy + j, z);
                for (int c = 0; c < 4; ++c) row[c] += wx[i] * p[c];
            }
        }
        for (int c = 0; c < 4; ++c) sum[c] += wy[j] * row[c];
    }
    return {sum[0] * coverage, sum[1] * coverage, sum[2] * coverage, sum[3] * coverage};
}

// An affine map from destination pixel centres to source positions:
// q(x, y) = origin + x * step_x + y * step_y, for x, y the destination pixel
// indices (origin is the position of pixel (0, 0)'s centre).
struct AffineMap {
    float origin_x = 0, origin_y = 0;
    float step_x_x = 1, step_x_y = 0;  // change of q per destination column
    float step_y_x = 0, step_y_y = 1;  // change of q per destination row
};

// Rows [begin, end) of the grid: every destination pixel filtered from the
// source at its mapped position.
inline void affine_rows(const Arguments& a, const TextureView& src, const TextureView& dst, const AffineMap& map,
                        uint32_t begin, uint32_t end) {
    if (!dst.data) return;
    const uint32_t width = columns(a, dst);
    float* out = thread_scratch(0, 4 * std::size_t(width));
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        const uint32_t source_z = std::min(z, src.depth > 0 ? src.depth - 1 : 0u);
        const float row_x = map.origin_x + float(y) * map.step_y_x;
        const float row_y = map.origin_y + float(y) * map.step_y_y;
        for (uint32_t x = 0; x < width; ++x) {
            const float4 v = src.data ? sample_cubic(src, row_x + float(x) * map.step_x_x,
                                                     row_y + float(x) * map.step_x_y, source_z)
                                      : float4{};
            std::memcpy(out + 4 * std::size_t(x), &v, 16);
        }
        store_row(dst, y, z, out, width);
    });
}

// The affine map of a similarity about the picture centres: a destination
// point p (in destination pixels) is taken from the source at
//   q = C_s + R(angle) * S * (p - C_d) + shift,
// with C_s and C_d the source and destination centres, S = diag(scale_x,
// scale_y) in source pixels per destination pixel (the size ratio times the
// given scales), R the rotation by `angle` radians (clockwise on screen, y
// pointing down) and shift in source pixels.
inline AffineMap similarity_map(const TextureView& src, const TextureView& dst, float scale_x, float scale_y,
                                float angle, float shift_x, float shift_y) {
    const float sx = scale_x * float(src.width) / float(std::max(dst.width, 1u));
    const float sy = scale_y * float(src.height) / float(std::max(dst.height, 1u));
    const float c = std::cos(angle), s = std::sin(angle);
    AffineMap map;
    map.step_x_x = c * sx;
    map.step_x_y = s * sx;
    map.step_y_x = -s * sy;
    map.step_y_y = c * sy;
    // Destination pixel (0, 0)'s centre relative to the destination centre.
    const float px = 0.5f - 0.5f * float(dst.width), py = 0.5f - 0.5f * float(dst.height);
    map.origin_x = 0.5f * float(src.width) + map.step_x_x * px + map.step_y_x * py + shift_x;
    map.origin_y = 0.5f * float(src.height) + map.step_x_y * px + map.step_y_y * py + shift_y;
    return map;
}

}  // namespace velotone::kernels
