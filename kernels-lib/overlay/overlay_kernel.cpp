// The overlay kernel: an image placed over the picture.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gpu/cpu/kernel_abi.h"
#include "overlay/overlay_arguments.h"
#include "support/arguments.h"
#include "support/grid_rows.h"
#include "support/pixel_lanes.h"
#include "support/pixels.h"
#include "support/rows.h"
#include "support/scratch.h"
#include "support/streaming.h"

namespace velotone::kernels {
namespace {

using namespace velotone::cpu::abi;
namespace ov = args::overlay;

// p + (image - p) * k per colour and p.a + (1 - p.a) * k, k = clamp(image.a
// * opacity, 0, 1), over n pixels. The fitted image's alpha overshoots 0
// and 1 beside sharp edges (the bicubic fit rings); the clamp keeps the
// composed alpha between the picture's and 1. `out` may be `in`.
void compose_over(const float* in, const float* __restrict image, float opacity, float* out, uint32_t n) {
    for (uint32_t x = 0; x < n; ++x) {
        const PixelLanes p = load_lanes4(in + 4 * std::size_t(x));
        PixelLanes t = load_lanes4(image + 4 * std::size_t(x));
        const float k = std::clamp(t[3] * opacity, 0.0f, 1.0f);
        t[3] = 1.0f;
        store_lanes4(out + 4 * std::size_t(x), p + (t - p) * k);
    }
}

// Columns [from, to) of row (y, z) of `src` into `dst`: bytes between
// textures of one format (streamed into a large destination where
// `streaming`), converted through floats in `scratch` otherwise (and where
// the source does not reach, read clamped to its edge).
void copy_columns(const TextureView& src, const TextureView& dst, uint32_t y, uint32_t z, uint32_t from, uint32_t to,
                  bool streaming, float* scratch) {
    if (to <= from) return;
    if (src.format != dst.format || to > src.width || y >= src.height || z >= std::max(src.depth, 1u)) {
        load_span(src, from, y, z, scratch, to - from);
        return store_span(dst, from, y, z, scratch, to - from);
    }
    const std::size_t pixel = bytes_per_pixel(dst.format);
    const std::byte* in = row_pointer<std::byte>(src, y, z) + from * pixel;
    std::byte* out = row_pointer<std::byte>(dst, y, z) + from * pixel;
    if (streaming) {
        stream_bytes(in, out, (to - from) * pixel);
    } else {
        std::memcpy(out, in, (to - from) * pixel);
    }
}

// The image sits at `offset` (destination pixels); each destination pixel
// takes the image texel under its centre, (floor(x + 0.5 - offset.x),
// floor(y + 0.5 - offset.y)). With a = image.a * opacity there (0 outside
// the image, clamped to [0, 1]), the image is composed over the picture with
// straight alpha:
//   dst.rgb = src.rgb + (image.rgb - src.rgb) * a
//   dst.a   = src.a + (1 - src.a) * a
// Without an image dst = src. Both host variants compose alike (the host's
// variant flags are no argument of the kernel). Only the pixels over the
// image are composed; in place the others are left as they are.
// Arguments: overlay/overlay_arguments.h.
void overlay_image_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = texture(a, ov::source);
    const TextureView& dst = texture(a, ov::destination);
    const TextureView& image = texture(a, ov::image);
    if (!src.data || !dst.data) return;
    const float opacity = value(a, ov::opacity, 1.0f);
    const ov::Offset offset = value(a, ov::offset);
    const bool in_place = src.data == dst.data && src.format == dst.format;
    const uint32_t width = columns(a, dst);
    // Destination columns [x0, x1) lie over the image.
    const int64_t shift_x = int64_t(std::floor(0.5f - offset.x));
    const uint32_t x0 = uint32_t(std::clamp<int64_t>(-shift_x, 0, width));
    const uint32_t x1 = uint32_t(std::clamp<int64_t>(int64_t(image.width) - shift_x, x0, width));
    float* scratch = thread_scratch(0, 4 * std::size_t(width));
    float* pixels = thread_scratch(1, 4 * std::size_t(x1 - x0));
    float* texels = thread_scratch(2, 4 * std::size_t(x1 - x0));
    const bool streaming = !in_place && streams(dst);
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        const int64_t iy = int64_t(std::floor(float(y) + 0.5f - offset.y));
        const bool over = image.data && x1 > x0 && iy >= 0 && iy < int64_t(image.height);
        if (!over) {
            if (!in_place) copy_columns(src, dst, y, z, 0, width, streaming, scratch);
            return;
        }
        if (!in_place) {
            copy_columns(src, dst, y, z, 0, x0, false, scratch);
            copy_columns(src, dst, y, z, x1, width, false, scratch);
        }
        const float* t = texels;
        if (image.format == PixelFormat::rgba32float) {
            t = row_pointer<float>(image, uint32_t(iy)) + 4 * (x0 + shift_x);
        } else {
            load_span(image, x0 + shift_x, iy, 0, texels, x1 - x0);
        }
        load_span(src, x0, y, z, pixels, x1 - x0);
        compose_over(pixels, t, opacity, pixels, x1 - x0);
        store_span(dst, x0, y, z, pixels, x1 - x0);
    });
    if (streaming) end_streaming();
}

}  // namespace

VELOTONE_KERNEL(ov::kernel, overlay_image_rows, reads_own_pixel_only | writes_whole_rows,
                texture_argument("source", ov::source, Access::read),
                texture_argument("destination", ov::destination, Access::write),
                optional_texture_argument("image", ov::image), value_argument("opacity", ov::opacity),
                value_argument("offset", ov::offset));

}  // namespace velotone::kernels
