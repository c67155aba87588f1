// Whole-texture kernels of the texture holder: crop, flip, rotate.
#include <vector>

#include "gpu/cpu/kernel_abi.h"
#include "gpu/texture_holder_arguments.h"
#include "support/arguments.h"
#include "support/float4.h"
#include "support/grid_rows.h"
#include "support/pixels.h"
#include "support/rows.h"
#include "support/scratch.h"

namespace velotone::kernels {
namespace {

using namespace velotone::cpu::abi;
namespace th = args::texture_holder;

// Whether a pixel of `format` read as floats and written back is the same
// bytes (sRGB pixels are decoded on reading only, and 32-bit integers lose
// bits as floats).
bool round_trips(PixelFormat format) {
    return format != PixelFormat::bgra8unorm_srgb && format != PixelFormat::rgba32uint;
}

// dst(x, y) = src(x + x0, y + y0), source coordinates clamped to the edge.
// Rows inside a source of the destination's format are copied as bytes.
// Arguments: gpu/texture_holder_arguments.h.
void crop_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = texture(a, th::source);
    const TextureView& dst = texture(a, th::destination);
    if (!dst.data) return;
    const int32_t x0 = value(a, th::crop::x0), y0 = value(a, th::crop::y0);
    const uint32_t width = columns(a, dst);
    const bool copy_bytes = src.data && src.format == dst.format && round_trips(src.format) && x0 >= 0 &&
                            int64_t(x0) + width <= int64_t(src.width);
    float* row = copy_bytes ? nullptr : thread_scratch(0, 4 * std::size_t(width));
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        if (copy_bytes) {
            if (z >= dst.depth) return;
            const std::size_t pixel = bytes_per_pixel(src.format);
            const uint32_t sy = clamp_coordinate(int64_t(y) + y0, src.height), sz = clamp_coordinate(z, src.depth);
            std::memcpy(row_pointer<std::byte>(dst, y, z), row_pointer<std::byte>(src, sy, sz) + pixel * x0,
                        pixel * width);
            return;
        }
        load_span(src, x0, int64_t(y) + y0, z, row, width);
        store_row(dst, y, z, row, width);
    });
}

// dst(x, y) = src(h ? W - 1 - x : x, v ? H - 1 - y : y): h mirrors
// left-right, v top-bottom. Arguments: gpu/texture_holder_arguments.h.
void flip_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = texture(a, th::source);
    const TextureView& dst = texture(a, th::destination);
    const bool mirror_x = value(a, th::flip::horizontal) != 0, mirror_y = value(a, th::flip::vertical) != 0;
    const uint32_t width = columns(a, dst);
    std::vector<float> row(4 * std::size_t(src.width)), out(4 * std::size_t(width));
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        load_row(src, mirror_y ? int64_t(src.height) - 1 - y : y, z, row.data(), src.width);
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t from = clamp_coordinate(mirror_x ? int64_t(src.width) - 1 - x : x, src.width);
            std::memcpy(&out[4 * std::size_t(x)], &row[4 * std::size_t(from)], 16);
        }
        store_row(dst, y, z, out.data(), width);
    });
}

// A quarter turn of a W x H source into an H x W destination.
// Mode 1 (and any mode but 0 and 2), clockwise: dst(x, y) = src(y, H - 1 - x).
// Mode 2, counter-clockwise: dst(x, y) = src(W - 1 - y, x).
// Mode 0: dst(x, y) = src(x, y). Source coordinates clamped to the edge.
// Arguments: gpu/texture_holder_arguments.h.
void rotate90_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = texture(a, th::source);
    const TextureView& dst = texture(a, th::destination);
    const int32_t mode = value(a, th::rotate90::mode);
    const uint32_t width = columns(a, dst);
    std::vector<float> out(4 * std::size_t(width));
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        for (uint32_t x = 0; x < width; ++x) {
            const float4 v = mode == 0   ? read_pixel(src, x, y, z)
                             : mode == 2 ? read_pixel(src, int64_t(src.width) - 1 - y, x, z)
                                         : read_pixel(src, y, int64_t(src.height) - 1 - x, z);
            std::memcpy(&out[4 * std::size_t(x)], &v, 16);
        }
        store_row(dst, y, z, out.data(), width);
    });
}

}  // namespace

VELOTONE_KERNEL(th::crop::kernel, crop_rows, writes_own_rows_only, texture_argument("source", th::source, Access::read),
                texture_argument("destination", th::destination, Access::write), value_argument("x0", th::crop::x0),
                value_argument("y0", th::crop::y0));
VELOTONE_KERNEL(th::flip::kernel, flip_rows, no_flags, texture_argument("source", th::source, Access::read),
                texture_argument("destination", th::destination, Access::write),
                value_argument("horizontal", th::flip::horizontal), value_argument("vertical", th::flip::vertical));
VELOTONE_KERNEL(th::rotate90::kernel, rotate90_rows, no_flags, texture_argument("source", th::source, Access::read),
                texture_argument("destination", th::destination, Access::write),
                value_argument("mode", th::rotate90::mode));

}  // namespace velotone::kernels
