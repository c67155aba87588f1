#pragma once

// Spans of 8-bit normalised textures read without the generic helpers'
// per-pixel format switch, with the same values (byte / 255).

#include "gpu/cpu/kernel_abi.h"

namespace velotone::kernels {

// out[i] = in[i] / 255 for n values.
inline void unorm8_values(const uint8_t* __restrict in, float* __restrict out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = float(in[i]) / 255.0f;
}

// load_span(t, x0, y, z, out, count), with a fast path for an rgba8unorm
// span that lies inside the texture.
inline void load_span_unorm8(const cpu::abi::TextureView& t, int64_t x0, int64_t y, int64_t z, float* out,
                             uint32_t count) {
    using namespace cpu::abi;
    if (t.format == PixelFormat::rgba8unorm && t.data && x0 >= 0 && x0 + int64_t(count) <= int64_t(t.width) &&
        y >= 0 && y < int64_t(t.height) && z >= 0 && z < int64_t(std::max(t.depth, 1u))) {
        return unorm8_values(row_pointer<uint8_t>(t, uint32_t(y), uint32_t(z)) + 4 * std::size_t(x0), out,
                             4 * std::size_t(count));
    }
    load_span(t, x0, y, z, out, count);
}

}  // namespace velotone::kernels
