// Transfers between host pictures (RGBA rows in a buffer) and textures.
// Arguments: ofx/image_transfer_arguments.h. Every kernel takes the
// buffer's row pitch in bytes (packed rows when unbound) and writes zeros
// for a row that the buffer does not hold whole. With last_row_first set
// the buffer holds the picture's rows last first (a host picture stored top
// down): texture row y is buffer row height - 1 - y. The downloads write
// only their window when one is bound; the float upload makes every value
// finite with its finite switch set.
#include <cfloat>
#include <cstdint>

#include "gpu/cpu/kernel_abi.h"
#include "ofx/image_transfer_arguments.h"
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

namespace it = args::image_transfer;

using namespace velotone::cpu::abi;

// Row y of a buffer of pitch `pitch`, or null when the buffer ends before
// `row_bytes` bytes of it.
std::byte* buffer_row(const BufferView& buffer, std::size_t pitch, uint32_t y, std::size_t row_bytes) {
    const std::size_t offset = std::size_t(y) * pitch;
    if (!buffer.data || offset + row_bytes > buffer.length) return nullptr;
    return static_cast<std::byte*>(buffer.data) + offset;
}

std::size_t pitch_of(const Arguments& a, std::size_t packed_row) {
    const uint32_t pitch = value(a, it::bytes_per_row, 0u);
    return pitch ? pitch : packed_row;
}

// Which buffer row holds texture row y of a picture `height` rows high.
struct RowOrder {
    bool last_first;
    uint32_t height;
    uint32_t operator()(uint32_t y) const { return last_first ? height - 1 - y : y; }
};

RowOrder row_order(const Arguments& a, const TextureView& texture) {
    return {value(a, it::last_row_first, 0u) != 0, texture.height};
}

// Pixels a band makes finite at a time.
constexpr uint32_t finite_run = 256;

// out = finite_value(in, largest) over n floats.
VELOTONE_VECTOR_CLONES void finite_floats(const float* __restrict in, float* __restrict out, std::size_t n,
                                          float largest) {
    for (std::size_t i = 0; i < n; ++i) out[i] = finite_value(in[i], largest);
}

// texture(x, y) = to_floats(buffer row y) for every row of the upload's
// texture, from its buffer whose pixels are `PixelBytes` wide;
// with `finite`, each value made finite in the texture's precision
// (finite_value: infinities its largest value of their sign, NaN 0).
template <std::size_t PixelBytes, class ToFloats>
void buffer_rows_to_texture(const Arguments& a, uint32_t begin, uint32_t end, bool finite, ToFloats&& to_floats) {
    const TextureView& dst = texture(a, it::upload::texture);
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
        const std::byte* row = buffer_row(buffer_view(a, it::upload::pixels), pitch, order(y), row_bytes);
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

// The pixels a download writes: columns x1 to x2 - 1 of rows y1 to y2 - 1
// of its window, cut to the grid; the whole grid when nothing is bound
// there.
using it::Window;

Window window_of(const Arguments& a, uint32_t width, uint32_t height) {
    const Window bound = value(a, it::window, Window{0, 0, width, height});
    const uint32_t x2 = std::min(bound.x2, width), y2 = std::min(bound.y2, height);
    return {std::min(bound.x1, x2), std::min(bound.y1, y2), x2, y2};
}

// buffer row y = from_floats(texture(., y)) for every row of the
// download's texture inside the window, into its buffer whose pixels are
// `PixelBytes` wide; pixels outside the window are left as they are.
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
    const bool streaming = PixelBytes == 16 && buffer_view(a, it::download::pixels).length > streaming_store_bytes;
    const RowOrder order = row_order(a, src);
    for_each_row(a, src, begin, end, [&](uint32_t y, uint32_t z) {
        if (y < window.y1 || y >= window.y2 || !count) return;
        const std::size_t row_bytes = std::size_t(window.x2) * PixelBytes;
        if (std::byte* row = buffer_row(buffer_view(a, it::download::pixels), pitch, order(y), row_bytes)) {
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
// format (half floats rounded to nearest even); with finite set,
// finite_value(buffer(x, y)) (+inf the format's largest value, -inf its
// lowest, NaN 0). The buffer holds float RGBA rows.
void buffer_to_texture_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    buffer_rows_to_texture<16>(a, begin, end, value(a, it::upload::finite, 0u) != 0, copy_floats_in);
}

// buffer(x, y) = texture(x, y) as float RGBA, inside the window.
void texture_to_buffer_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    texture_rows_to_buffer<16>(a, begin, end, copy_floats_out);
}

// texture(x, y) = buffer(x, y) / 255, 8-bit RGBA.
void rgba8b_to_texture_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    buffer_rows_to_texture<4>(a, begin, end, false, bytes_to_floats);
}

// buffer(x, y) = round(clamp(texture(x, y), 0, 1) * 255), 8-bit RGBA,
// inside the window.
void texture_to_rgba8b_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    texture_rows_to_buffer<4>(a, begin, end, floats_to_bytes);
}

}  // namespace

VELOTONE_KERNEL(it::buffer_to_texture_kernel, buffer_to_texture_rows, writes_whole_rows,
                buffer_argument("pixels", it::upload::pixels),
                texture_argument("texture", it::upload::texture, Access::write),
                value_argument("bytes_per_row", it::bytes_per_row),
                optional_value_argument("finite", it::upload::finite),
                optional_value_argument("last_row_first", it::last_row_first));
VELOTONE_KERNEL(it::texture_to_buffer_kernel, texture_to_buffer_rows, no_flags,
                texture_argument("texture", it::download::texture, Access::read),
                buffer_argument("pixels", it::download::pixels, Access::write),
                value_argument("bytes_per_row", it::bytes_per_row), optional_value_argument("window", it::window),
                optional_value_argument("last_row_first", it::last_row_first));
VELOTONE_KERNEL(it::rgba8b_to_texture_kernel, rgba8b_to_texture_rows, writes_whole_rows,
                buffer_argument("pixels", it::upload::pixels),
                texture_argument("texture", it::upload::texture, Access::write),
                value_argument("bytes_per_row", it::bytes_per_row),
                optional_value_argument("last_row_first", it::last_row_first));
VELOTONE_KERNEL(it::texture_to_rgba8b_kernel, texture_to_rgba8b_rows, no_flags,
                texture_argument("texture", it::download::texture, Access::read),
                buffer_argument("pixels", it::download::pixels, Access::write),
                value_argument("bytes_per_row", it::bytes_per_row), optional_value_argument("window", it::window),
                optional_value_argument("last_row_first", it::last_row_first));

}  // namespace velotone::kernels
