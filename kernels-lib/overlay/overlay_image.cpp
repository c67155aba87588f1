// The overlay kernel: an image placed over the picture.
#include <cmath>
#include <vector>

#include "gpu/cpu/kernel_abi.h"

namespace velotone::kernels {
namespace {

using namespace velotone::cpu::abi;

struct Offset {
    float x = 0.0f, y = 0.0f;
};

// The image sits at `offset` (destination pixels); each destination pixel
// takes the image texel under its centre, (floor(x + 0.5 - offset.x),
// floor(y + 0.5 - offset.y)). With a = image.a * opacity there (0 outside
// the image), the image is composed over the picture with straight alpha:
//   dst.rgb = src.rgb + (image.rgb - src.rgb) * a
//   dst.a   = src.a + (1 - src.a) * a
// Without an image dst = src. Both host variants compose alike.
// 0 source, 1 destination, 2 image, 3 float opacity, 4 bool variant_999,
// 5 bool variant_1000, 6 float2 offset.
void overlay_image_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = a.textures[0];
    const TextureView& dst = a.textures[1];
    const TextureView& image = a.textures[2];
    if (!src.data || !dst.data) return;
    const float opacity = value<float>(a, 3, 1.0f);
    const Offset offset = value<Offset>(a, 6);
    const bool in_place = src.data == dst.data && src.format == dst.format;
    const uint32_t width = columns(a, dst);
    // Destination columns [x0, x1) lie over the image.
    const int64_t shift_x = int64_t(std::floor(0.5f - offset.x));
    const int64_t x0 = std::clamp<int64_t>(-shift_x, 0, width);
    const int64_t x1 = std::clamp<int64_t>(int64_t(image.width) - shift_x, x0, width);
    std::vector<float> row(4 * std::size_t(width)), texels(4 * std::size_t(std::max<int64_t>(x1 - x0, 0)));
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        const int64_t iy = int64_t(std::floor(float(y) + 0.5f - offset.y));
        const bool over = image.data && x1 > x0 && iy >= 0 && iy < int64_t(image.height);
        if (!over) {
            if (!in_place) store_row(dst, y, z, float_row(src, y, z, row.data(), width), width);
            return;
        }
        load_row(src, y, z, row.data(), width);
        load_span(image, x0 + shift_x, iy, 0, texels.data(), uint32_t(x1 - x0));
        for (int64_t x = x0; x < x1; ++x) {
            float* p = &row[4 * std::size_t(x)];
            const float* t = &texels[4 * std::size_t(x - x0)];
            const float k = t[3] * opacity;
            for (int c = 0; c < 3; ++c) p[c] += (t[c] - p[c]) * k;
            p[3] += (1.0f - p[3]) * k;
        }
        store_row(dst, y, z, row.data(), width);
    });
}

}  // namespace

VELOTONE_KERNEL("kernel_overlay_image", overlay_image_rows, reads_own_pixel_only,
                texture_argument("source", 0, Access::read), texture_argument("destination", 1, Access::write),
                texture_argument("image", 2, Access::read), buffer_argument("opacity", 3),
                buffer_argument("variant_999", 4), buffer_argument("variant_1000", 5),
                buffer_argument("offset", 6));

}  // namespace velotone::kernels
