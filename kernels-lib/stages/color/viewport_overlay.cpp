// The viewport overlay kernel: one picture laid into another.
#include "stages/color/viewport_overlay_arguments.h"
#include "support/arguments.h"
#include "support/color_math.h"
#include "support/float4.h"
#include "support/sampling.h"

namespace velotone::kernels::color {
namespace {

namespace vo = args::viewport_overlay;

// With (ox, oy) the origin in pixels and (w, h) the overlay's size, the
// overlay covers the destination's pixels [ox, ox + w) x [oy, oy + h),
// unscaled; at a pixel centre (x + 1/2, y + 1/2) inside it
//   out = bilinear(overlay, (x + 1/2 - ox) / w, (y + 1/2 - oy) / h)
// (the overlay's own pixel for a whole-pixel origin), elsewhere
//   out = source.
// Arguments: stages/color/viewport_overlay_arguments.h.
void viewport_overlay_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& overlay = texture(a, vo::overlay);
    const vo::Origin origin = value(a, vo::origin);
    const float w = float(overlay.width), h = float(overlay.height);
    rgba_rows(a, begin, end, [&](float* p, uint32_t count, uint32_t y, uint32_t z) VELOTONE_INLINE_LAMBDA {
        if (!overlay.data) return;
        const float oy = float(y) + 0.5f - origin.y;
        if (!(oy >= 0.0f && oy < h)) return;
        for (uint32_t x = 0; x < count; ++x) {
            const float ox = float(x) + 0.5f - origin.x;
            if (!(ox >= 0.0f && ox < w)) continue;
            const float4 o = sample_bilinear(overlay, ox / w, oy / h, z);
            std::memcpy(p + 4 * std::size_t(x), &o, 16);
        }
    });
}

}  // namespace

VELOTONE_KERNEL(vo::kernel, viewport_overlay_rows, no_flags, texture_argument("source", vo::source, Access::read),
                texture_argument("destination", vo::destination, Access::write),
                optional_texture_argument("overlay", vo::overlay), value_argument("origin", vo::origin));

}  // namespace velotone::kernels::color
