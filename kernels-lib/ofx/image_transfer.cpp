// Transfers between host pictures (RGBA rows in a buffer) and textures.
// Every kernel takes the buffer's row pitch in bytes at index 2 (packed rows
// when unbound) and writes zeros for a row that the buffer does not hold
// whole. With index 4 set the buffer holds the picture's rows last first
// (a host picture stored top down): texture row y is buffer row
// height - 1 - y. The downloads write only the window at index 3 when one
// is bound; the float upload makes every value finite with index 3 set.
#include <cfloat>
#include <cstdint>

#include "gpu/cpu/kernel_abi.h"
#include "support/arguments.h"
#include "support/finite_value.h"
#include "support/grid_rows.h"
#include "support/pixels.h"
#include "support/rows.h"
#include "support/scratch.h"
#include "support/streaming.h"
#include "support/vector_clones.h"

namespace velotone::kernels {
namespace {

using namespace velotone::cpu::abi;

// Row y of a buffer of pitch `pitch`, or null when the buffer ends before
// `row_bytes` bytes of it.
std::byte* buffer_row(const BufferView& buffer, std::size_t pitch, uint32_t y, std::size_t row_bytes) {
    const std::size_t offset = std::size_t(y) * pitch;
    if (!buffer.data || offset + row_bytes > buffer.length) return nullptr;
    return static_cast<std::byte*>(buffer.data) + offset;
}

std::size_t pitch_of(const Arguments& a, std::size_t packed_row) {
    const uint32_t pitch = value<uint32_t>(a, 2, 0);
    return pitch ? pitch : packed_row;
}

// Which buffer row holds texture row y of a picture `height` rows high.
struct RowOrder {
    bool last_first;
    uint32_t height;
    uint32_t operator()(uint32_t y) const { return last_first ? height - 1 - y : y; }
};

RowOrder row_order(const Arguments& a, const TextureView& texture) {
    return {value<uint32_t>(a, 4, 0) != 0, texture.height};
}

// Pixels a band makes finite at a time.
constexpr uint32_t finite_run = 256;

// out = finite_value(in, largest) over n floats.
VELOTONE_VECTOR_CLONES void finite_floats(const float* __restrict in, float* __restrict out, std::size_t n,
                                          float largest) {
    for (std::size_t i = 0; i < n; ++i) out[i] = finite_value(in[i], largest);
}

// texture(x, y) = to_floats(buffer row y) for every row of the texture at
// index 1, from the buffer at index 0 whose pixels are `PixelBytes` wide;
// with `finite`, each value made finite in the texture's precision
// (finite_value: infinities its largest value of their sign, NaN 0).
template <std::size_t PixelBytes, class ToFloats>
void buffer_rows_to_texture(const Arguments& a, uint32_t begin, uint32_t end, bool finite, ToFloats&& to_floats) {
    const TextureView& dst = a.texture(1);
    const uint32_t width = columns(a, dst);
    const std::size_t values = 4 * std::size_t(width);
    const std::size_t row_bytes = std::size_t(width) * PixelBytes;
    const std::size_t pitch = pitch_of(a, std::size_t(dst.width) * PixelBytes);
    const float largest = dst.format == PixelFormat::rgba16float ? 65504.0f : FLT_MAX;
    float* pixels = thread_scratch(0, values);
    const bool streaming = streams(dst);
    const RowOrder order = row_order(a, dst);
    const auto store = [&](uint32_t x0, uint32_t y, uint32_t z, const float* in, uint32_t count) {
        if (streaming) {
            stream_span(dst, x0, y, z, in, count);
        } else {
            store_span(dst, x0, y, z, in, count);
        }
    };
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        const std::byte* row = buffer_row(a.buffer(0), pitch, order(y), row_bytes);
        const float* in = pixels;
        if (!row) {
            std::fill(pixels, pixels + values, 0.0f);
        } else if (PixelBytes == 16 && reinterpret_cast<uintptr_t>(row) % 4 == 0) {
            // Float rows are read in place.
            in = reinterpret_cast<const float*>(row);
        } else {
            to_floats(row, pixels, values);
        }
        if (!finite) return store(0, y, z, in, width);
#if defined(__x86_64__) && defined(__GNUC__)
        if (dst.format == PixelFormat::rgba16float && has_f16c())
            return float_to_finite_half_f16c(in, row_pointer<uint16_t>(dst, y, z), values, streaming);
#endif
        // Made finite a run of pixels at a time, while the run is in the
        // nearest cache.
        float run[4 * finite_run];
        for (uint32_t x = 0; x < width; x += finite_run) {
            const uint32_t n = std::min(width - x, finite_run);
            finite_floats(in + 4 * std::size_t(x), run, 4 * std::size_t(n), largest);
            store(x, y, z, run, n);
        }
    });
    if (streaming) end_streaming();
}

// The pixels a download writes: columns x1 to x2 - 1 of rows y1 to y2 - 1,
// from index 3 (four uint32: x1, y1, x2, y2), cut to the grid; the whole
// grid when nothing is bound there.
struct Window {
    uint32_t x1, y1, x2, y2;
};

Window window_of(const Arguments& a, uint32_t width, uint32_t height) {
    const Span<const uint32_t> bound = buffer<const uint32_t>(a, 3);
    if (bound.size < 4) return {0, 0, width, height};
    const uint32_t x2 = std::min(bound[2], width), y2 = std::min(bound[3], height);
    return {std::min(bound[0], x2), std::min(bound[1], y2), x2, y2};
}

// buffer row y = from_floats(texture(., y)) for every row of the texture at
// index 0 inside the window, into the buffer at index 1 whose pixels are
// `PixelBytes` wide; pixels outside the window are left as they are.
template <std::size_t PixelBytes, class FromFloats>
void texture_rows_to_buffer(const Arguments& a, uint32_t begin, uint32_t end, FromFloats&& from_floats) {
    const TextureView& src = a.texture(0);
    const uint32_t width = columns(a, src);
    const Window window = window_of(a, width, src.height);
    const std::size_t count = 4 * std::size_t(window.x2 - window.x1);
    const std::size_t skipped = std::size_t(window.x1) * PixelBytes;
    const std::size_t pitch = pitch_of(a, std::size_t(src.width) * PixelBytes);
    float* scratch = thread_scratch(0, 4 * std::size_t(width));
    // Float rows go out with streaming stores into a buffer larger than the cache.
    const bool streaming = PixelBytes == 16 && a.buffer(1).length > streaming_store_bytes;
    const RowOrder order = row_order(a, src);
    for_each_row(a, src, begin, end, [&](uint32_t y, uint32_t z) {
        if (y < window.y1 || y >= window.y2 || !count) return;
        if (std::byte* row = buffer_row(a.buffer(1), pitch, order(y), std::size_t(window.x2) * PixelBytes)) {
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
// format (half floats rounded to nearest even); with index 3 set,
// finite_value(buffer(x, y)) (+inf the format's largest value, -inf its
// lowest, NaN 0).
// 0 buffer (float RGBA rows), 1 texture (written), 2 uint bytes per row,
// 3 uint finite, 4 uint rows last first.
void buffer_to_texture_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    buffer_rows_to_texture<16>(a, begin, end, value<uint32_t>(a, 3, 0) != 0, copy_floats_in);
}

// buffer(x, y) = texture(x, y) as float RGBA, inside the window.
// 0 texture (read), 1 buffer (float RGBA rows, written), 2 uint bytes per row,
// 3 uint4 window (x1, y1, x2, y2), 4 uint rows last first.
void texture_to_buffer_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    texture_rows_to_buffer<16>(a, begin, end, copy_floats_out);
}

// texture(x, y) = buffer(x, y) / 255, 8-bit RGBA.
// 0 buffer (8-bit RGBA rows), 1 texture (written), 2 uint bytes per row,
// 4 uint rows last first.
void rgba8b_to_texture_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    buffer_rows_to_texture<4>(a, begin, end, false, bytes_to_floats);
}

// buffer(x, y) = round(clamp(texture(x, y), 0, 1) * 255), 8-bit RGBA,
// inside the window.
// 0 texture (read), 1 buffer (8-bit RGBA rows, written), 2 uint bytes per row,
// 3 uint4 window (x1, y1, x2, y2), 4 uint rows last first.
void texture_to_rgba8b_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    texture_rows_to_buffer<4>(a, begin, end, floats_to_bytes);
}

}  // namespace

VELOTONE_KERNEL("kernel_buffer_to_texture", buffer_to_texture_rows, writes_whole_rows, buffer_argument("pixels", 0),
                texture_argument("texture", 1, Access::write), buffer_argument("bytes_per_row", 2),
                optional_buffer_argument("finite", 3), optional_buffer_argument("last_row_first", 4));
VELOTONE_KERNEL("kernel_texture_to_buffer", texture_to_buffer_rows, no_flags,
                texture_argument("texture", 0, Access::read), buffer_argument("pixels", 1, Access::write),
                buffer_argument("bytes_per_row", 2), optional_buffer_argument("window", 3),
                optional_buffer_argument("last_row_first", 4));
VELOTONE_KERNEL("kernel_rgba8b_to_texture", rgba8b_to_texture_rows, writes_whole_rows, buffer_argument("pixels", 0),
                texture_argument("texture", 1, Access::write), buffer_argument("bytes_per_row", 2),
                optional_buffer_argument("last_row_first", 4));
VELOTONE_KERNEL("kernel_texture_to_rgba8b", texture_to_rgba8b_rows, no_flags,
                texture_argument("texture", 0, Access::read), buffer_argument("pixels", 1, Access::write),
                buffer_argument("bytes_per_row", 2), optional_buffer_argument("window", 3),
                optional_buffer_argument("last_row_first", 4));

}  // namespace velotone::kernels
