// The viewport overlay kernel: one picture laid into another.
#include "kernels/color/color_math.h"

namespace velotone::kernels::color {
namespace {

// With (fx, fy) the factors and (u, v) the normalised pixel centre, the
// overlay covers the centred rectangle of fx x fy of the picture:
//   (s, t) = ((u - (1 - fx) / 2) / fx, (v - (1 - fy) / 2) / fy)
//   out = bilinear(overlay, s, t)   for (s, t) in [0, 1]^2
//   out = source                    elsewhere
// Factors of 0 or less, or no overlay, leave the source as it is.
// 0 source, 1 destination, 2 overlay, 3 float2 factors.
void viewport_overlay_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& dst = a.textures[1];
    const TextureView& overlay = a.textures[2];
    struct Factors {
        float x, y;
    };
    const Factors f = value<Factors>(a, 3);
    const bool shown = overlay.data && f.x > 0.0f && f.y > 0.0f;
    rgba_rows(a, begin, end, [&](float* p, uint32_t count, uint32_t y, uint32_t z) VELOTONE_INLINE_LAMBDA {
        if (!shown) return;
        const float t = (pixel_centre(y, dst.height) - 0.5f * (1.0f - f.y)) / f.y;
        if (t < 0.0f || t > 1.0f) return;
        for (uint32_t x = 0; x < count; ++x) {
            const float s = (pixel_centre(x, dst.width) - 0.5f * (1.0f - f.x)) / f.x;
            if (s < 0.0f || s > 1.0f) continue;
            const float4 o = sample_bilinear(overlay, s, t, z);
            std::memcpy(p + 4 * std::size_t(x), &o, 16);
        }
    });
}

}  // namespace

VELOTONE_KERNEL("kernel_velotone_viewport_overlay", viewport_overlay_rows, no_flags,
                texture_argument("source", 0, Access::read), texture_argument("destination", 1, Access::write),
                texture_argument("overlay", 2, Access::read), buffer_argument("factors", 3));

}  // namespace velotone::kernels::color
