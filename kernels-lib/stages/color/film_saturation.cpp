// The film saturation kernel: saturation that keeps luminance.
#include "stages/color/film_saturation_arguments.h"
#include "support/arguments.h"
#include "support/color_math.h"

namespace velotone::kernels::color {
namespace {

namespace fs = args::film_saturation;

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
// Arguments: stages/color/film_saturation_arguments.h.
void saturation_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const float vibrance = value(a, fs::vibrance), saturation = value(a, fs::saturation);
    if (saturation == 1.0f && vibrance == 0.0f) return copy_rows(a, begin, end);
    transform_rows(a, begin, end, [&](const Planes& p, uint32_t, uint32_t) VELOTONE_INLINE_LAMBDA {
        decode_planes(p);
        vibrance != 0.0f ? saturate<true>(p, saturation, vibrance) : saturate<false>(p, saturation, vibrance);
        encode_planes(p);
    });
}

}  // namespace

VELOTONE_KERNEL(fs::kernel, saturation_rows, reads_own_pixel_only, texture_argument("source", fs::source, Access::read),
                texture_argument("destination", fs::destination, Access::write),
                value_argument("vibrance", fs::vibrance), value_argument("saturation", fs::saturation));

}  // namespace velotone::kernels::color
