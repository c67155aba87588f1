// The film saturation kernel: saturation that keeps luminance.
#include "support/arguments.h"
#include "support/color_math.h"

namespace velotone::kernels::color {
namespace {

template <bool vibrant>
VELOTONE_COLOR_INLINE void saturate(const Planes& p, float saturation, float vibrance) {
    float* __restrict r = p.r;
    float* __restrict g = p.g;
    float* __restrict b = p.b;
    for (uint32_t i = 0; i < p.count; ++i) {
        const float y = luminance(r[i], g[i], b[i]);
        float s = saturation;
        if constexpr (vibrant) {
            const float peak = larger(r[i], larger(g[i], b[i]));
            const float low = smaller(r[i], smaller(g[i], b[i]));
            const float spread = smaller((peak - low) / (peak > 1e-6f ? peak : 1.0f), 1.0f);
            s += vibrance * (1.0f - (peak > 1e-6f ? spread : 0.0f));
        }
        r[i] = y + s * (r[i] - y);
        g[i] = y + s * (g[i] - y);
        b[i] = y + s * (b[i] - y);
    }
}

// On linear light L = decode(v), Y the Rec.709 luminance of L:
//   L' = Y + s (L - Y),  s = saturation + vibrance (1 - (max - min) / max)
// Y is unchanged, so is every neutral; s = 1 with vibrance 0 is the
// identity. Alpha unchanged.
// 0 source, 1 destination, 2 float vibrance (0: none), 3 float saturation
// (0 to 1, 1 neutral).
void saturation_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const float vibrance = value<float>(a, 2), saturation = value<float>(a, 3);
    if (saturation == 1.0f && vibrance == 0.0f) return copy_rows(a, begin, end);
    transform_rows(a, begin, end, [&](const Planes& p, uint32_t, uint32_t) VELOTONE_INLINE_LAMBDA {
        decode_planes(p);
        vibrance != 0.0f ? saturate<true>(p, saturation, vibrance) : saturate<false>(p, saturation, vibrance);
        encode_planes(p);
    });
}

}  // namespace

VELOTONE_KERNEL("kernel_film_saturation", saturation_rows, reads_own_pixel_only,
                texture_argument("source", 0, Access::read), texture_argument("destination", 1, Access::write),
                buffer_argument("vibrance", 2), buffer_argument("saturation", 3));

}  // namespace velotone::kernels::color
