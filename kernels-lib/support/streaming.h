#pragma once

// Rows of large pictures written past the cache. A picture of more bytes
// than streaming_store_bytes is written with streaming stores (see
// kernel_abi.h): it would only push other data out of the cache, and its
// next reader comes after the whole picture is written. A band that streams
// ends with end_streaming(), which orders its stores before the band ends.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "gpu/cpu/kernel_abi.h"
#include "support/grid_rows.h"
#include "support/half_float.h"
#include "support/pixels.h"
#include "support/rows.h"
#include "support/scratch.h"

namespace velotone::kernels {

// Whether writes into `t` stream past the cache.
inline bool streams(const TextureView& t) {
    return t.slice_pitch * std::max<std::size_t>(t.depth, 1) > cpu::abi::streaming_store_bytes;
}

// Copies `bytes` from `in` to `out` with streaming stores where `out` is
// 16-byte aligned, plain copies for the rest.
inline void stream_bytes(const void* in, void* out, std::size_t bytes) {
    const auto* from = static_cast<const std::byte*>(in);
    auto* to = static_cast<std::byte*>(out);
    std::size_t i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    i = std::min<std::size_t>((16 - reinterpret_cast<uintptr_t>(to) % 16) % 16, bytes);
    std::memcpy(to, from, i);
    for (; i + 16 <= bytes; i += 16)
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
#endif
    std::memcpy(to + i, from + i, bytes - i);
}

inline void stream_floats(const float* in, float* out, std::size_t n) { stream_bytes(in, out, n * 4); }

// store_span with streaming stores for the float formats.
inline void stream_span(const TextureView& t, uint32_t x0, int64_t y, int64_t z, const float* in, uint32_t count) {
    if (!t.data || y < 0 || z < 0 || y >= t.height || z >= t.depth || x0 >= t.width) return;
    const std::size_t values = std::size_t(std::min(count, t.width - x0)) * 4, first = 4 * std::size_t(x0);
    if (t.format == PixelFormat::rgba32float) {
        stream_floats(in, row_pointer<float>(t, uint32_t(y), uint32_t(z)) + first, values);
    } else if (t.format == PixelFormat::rgba16float) {
        stream_float_to_half_row(in, row_pointer<uint16_t>(t, uint32_t(y), uint32_t(z)) + first, values);
    } else {
        store_span(t, x0, y, z, in, count);
    }
}

inline void end_streaming() {
#if defined(__x86_64__) && defined(__GNUC__)
    _mm_sfence();
#endif
}

// dst(x, y, z) = src(x, y, z) for the rows of [begin, end) inside `dst`
// (source layers clamped to its depth): a byte copy between textures of one
// format, streamed into a large destination; converted through floats
// otherwise. Both textures have the destination's width at least.
inline void copy_texture_rows(const Arguments& a, const TextureView& src, const TextureView& dst, uint32_t begin,
                              uint32_t end) {
    const uint32_t width = columns(a, dst);
    const bool same_format = src.format == dst.format;
    float* scratch = same_format ? nullptr : thread_scratch(0, 4 * std::size_t(width));
    const bool streaming = streams(dst);
    const std::size_t row_bytes = std::size_t(width) * bytes_per_pixel(dst.format);
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        if (!same_format) return store_row(dst, y, z, float_row(src, y, z, scratch, width), width);
        const std::byte* from = row_pointer<std::byte>(src, y, clamp_coordinate(z, src.depth));
        std::byte* to = row_pointer<std::byte>(dst, y, z);
        if (streaming) {
            stream_bytes(from, to, row_bytes);
        } else {
            std::memcpy(to, from, row_bytes);
        }
    });
    if (streaming) end_streaming();
}

}  // namespace velotone::kernels
