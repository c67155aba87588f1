// Transfers between host pictures (RGBA rows in a buffer) and textures
// (arguments: ofx/image_transfer_arguments.h). Every kernel takes the
// buffer's row pitch in bytes (packed rows when unbound) and skips a row
// that the buffer does not hold whole. The downloads write only the window
// when one is bound.
#include <cstdint>

#include "gpu/cpu/kernel_abi.h"
#include "ofx/image_transfer_arguments.h"
#include "support/arguments.h"
#include "support/grid_rows.h"
#include "support/pixels.h"
#include "support/rows.h"
#include "support/scratch.h"

namespace velotone::kernels {
namespace {

using namespace velotone::cpu::abi;
namespace it = args::image_transfer;

// Row y of a buffer of pitch `pitch`, or null when the buffer ends before
// `row_bytes` bytes of it.
std::byte* buffer_row(const Span<std::byte>& buffer, std::size_t pitch, uint32_t y, std::size_t row_bytes) {
    const std::size_t offset = std::size_t(y) * pitch;
    if (!buffer.data || offset + row_bytes > buffer.size) return nullptr;
    return buffer.data + offset;
}

std::size_t pitch_of(const Arguments& a, std::size_t packed_row) {
    const uint32_t pitch = value(a, it::bytes_per_row, 0u);
    return pitch ? pitch : packed_row;
}

// Copies n floats with streaming stores where out is 16-byte aligned. The
// writing thread orders the stores (end_streaming, a fence) before its band
// ends.
void stream_floats(const float* in, float* out, std::size_t n) {
    std::size_t i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    if (reinterpret_cast<uintptr_t>(out) % 4 == 0) {
        for (; i < n && reinterpret_cast<uintptr_t>(out + i) % 16 != 0; ++i) out[i] = in[i];
        for (; i + 4 <= n; i += 4) _mm_stream_ps(out + i, _mm_loadu_ps(in + i));
    }
#endif
    std::memcpy(out + i, in + i, (n - i) * 4);
}

void end_streaming() {
#if defined(__x86_64__) && defined(__GNUC__)
    _mm_sfence();
#endif
}

// texture(x, y) = to_floats(buffer row y) for every row of the texture,
// from the buffer whose pixels are `PixelBytes` wide.
template <std::size_t PixelBytes, class ToFloats>
void buffer_rows_to_texture(const Arguments& a, uint32_t begin, uint32_t end, ToFloats&& to_floats) {
    const TextureView& dst = texture(a, it::upload::texture);
    const uint32_t width = columns(a, dst);
    const std::size_t row_bytes = std::size_t(width) * PixelBytes;
    const std::size_t pitch = pitch_of(a, std::size_t(dst.width) * PixelBytes);
    float* pixels = thread_scratch(0, 4 * std::size_t(width));
    // Float rows of a float texture go straight from the buffer.
    const bool direct = PixelBytes == 16 && dst.format == PixelFormat::rgba32float;
    const bool streaming = dst.slice_pitch * std::max(dst.depth, 1u) > streaming_store_bytes;
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        if (const std::byte* row = buffer_row(buffer(a, it::upload::pixels), pitch, y, row_bytes)) {
            if (direct && reinterpret_cast<uintptr_t>(row) % 4 == 0) {
                const float* floats = reinterpret_cast<const float*>(row);
                float* out = row_pointer<float>(dst, y, z);
                if (streaming) {
                    stream_floats(floats, out, 4 * std::size_t(width));
                } else {
                    std::memcpy(out, floats, row_bytes);
                }
                return;
            }
            to_floats(row, pixels, 4 * std::size_t(width));
            store_row(dst, y, z, pixels, width);
        }
    });
    if (streaming) end_streaming();
}

// The pixels a download writes: the bound window cut to the grid; the whole
// grid when none is bound.
using it::Window;

Window window_of(const Arguments& a, uint32_t width, uint32_t height) {
    const Window bound = value(a, it::window, Window{0, 0, width, height});
    const uint32_t x2 = std::min(bound.x2, width), y2 = std::min(bound.y2, height);
    return {std::min(bound.x1, x2), std::min(bound.y1, y2), x2, y2};
}

// buffer row y = from_floats(texture(., y)) for every row of the texture
// inside the window, into the buffer whose pixels are `PixelBytes` wide;
// pixels outside the window are left as they are.
template <std::size_t PixelBytes, class FromFloats>
void texture_rows_to_buffer(const Arguments& a, uint32_t begin, uint32_t end, FromFloats&& from_floats) {
    const TextureView& src = texture(a, it::download::texture);
    const uint32_t width = columns(a, src);
    const Window window = window_of(a, width, src.height);
    const std::size_t count = 4 * std::size_t(window.x2 - window.x1);
    const std::size_t skipped = std::size_t(window.x1) * PixelBytes;
    const std::size_t pitch = pitch_of(a, std::size_t(src.width) * PixelBytes);
    float* scratch = thread_scratch(0, 4 * std::size_t(width));
    // Float rows go out with streaming stores into a buffer larger than the cache.
    const bool streaming = PixelBytes == 16 && buffer(a, it::download::pixels).size > streaming_store_bytes;
    for_each_row(a, src, begin, end, [&](uint32_t y, uint32_t z) {
        if (y < window.y1 || y >= window.y2 || !count) return;
        if (std::byte* row =
                buffer_row(buffer(a, it::download::pixels), pitch, y, std::size_t(window.x2) * PixelBytes)) {
            const float* floats = float_row(src, y, z, scratch, width) + 4 * std::size_t(window.x1);
            if (streaming) {
                stream_floats(floats, reinterpret_cast<float*>(row + skipped), count);
            } else {
                from_floats(floats, row + skipped, count);
            }
        }
    });
    if (streaming) end_streaming();
}

void copy_floats_in(const std::byte* row, float* pixels, std::size_t n) { std::memcpy(pixels, row, n * 4); }
void copy_floats_out(const float* pixels, std::byte* row, std::size_t n) { std::memcpy(row, pixels, n * 4); }

// value / 255.
void bytes_to_floats(const std::byte* row, float* pixels, std::size_t n) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(row);
    for (std::size_t i = 0; i < n; ++i) pixels[i] = float(bytes[i]) * (1.0f / 255.0f);
}

// round(clamp(value, 0, 1) * 255).
void floats_to_bytes(const float* pixels, std::byte* row, std::size_t n) {
    auto* bytes = reinterpret_cast<uint8_t*>(row);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = uint8_t(std::lround(saturate_unit(pixels[i]) * 255.0f));
}

// texture(x, y) = buffer(x, y), float RGBA, converted to the texture's
// format (half floats rounded to nearest even).
void buffer_to_texture_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    buffer_rows_to_texture<16>(a, begin, end, copy_floats_in);
}

// buffer(x, y) = texture(x, y) as float RGBA, inside the window.
void texture_to_buffer_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    texture_rows_to_buffer<16>(a, begin, end, copy_floats_out);
}

// texture(x, y) = buffer(x, y) / 255, 8-bit RGBA.
void rgba8b_to_texture_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    buffer_rows_to_texture<4>(a, begin, end, bytes_to_floats);
}

// buffer(x, y) = round(clamp(texture(x, y), 0, 1) * 255), 8-bit RGBA,
// inside the window.
void texture_to_rgba8b_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    texture_rows_to_buffer<4>(a, begin, end, floats_to_bytes);
}

}  // namespace

VELOTONE_KERNEL(it::buffer_to_texture_kernel, buffer_to_texture_rows, writes_own_rows_only,
                buffer_argument("pixels", it::upload::pixels),
                texture_argument("texture", it::upload::texture, Access::write),
                value_argument("bytes_per_row", it::bytes_per_row));
VELOTONE_KERNEL(it::texture_to_buffer_kernel, texture_to_buffer_rows, no_flags,
                texture_argument("texture", it::download::texture, Access::read),
                buffer_argument("pixels", it::download::pixels, Access::write),
                value_argument("bytes_per_row", it::bytes_per_row), optional_value_argument("window", it::window));
VELOTONE_KERNEL(it::rgba8b_to_texture_kernel, rgba8b_to_texture_rows, no_flags,
                buffer_argument("pixels", it::upload::pixels),
                texture_argument("texture", it::upload::texture, Access::write),
                value_argument("bytes_per_row", it::bytes_per_row));
VELOTONE_KERNEL(it::texture_to_rgba8b_kernel, texture_to_rgba8b_rows, no_flags,
                texture_argument("texture", it::download::texture, Access::read),
                buffer_argument("pixels", it::download::pixels, Access::write),
                value_argument("bytes_per_row", it::bytes_per_row), optional_value_argument("window", it::window));

}  // namespace velotone::kernels
