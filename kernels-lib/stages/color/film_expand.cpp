// The film expand kernel: black and white points of the print.
#include "stages/color/film_expand_arguments.h"
#include "support/arguments.h"
#include "support/color_math.h"

namespace velotone::kernels::color {
namespace {

namespace fe = args::film_expand;

// Luma mode stretches the luma alone; adding the same offset to the three
// channels keeps their differences.
VELOTONE_COLOR_INLINE void expand_luma(const Planes& p, float black, float gain, float impact) {
    float* __restrict r = p.r;
    float* __restrict g = p.g;
    float* __restrict b = p.b;
    for (uint32_t i = 0; i < p.count; ++i) {
        const float y = luminance(r[i], g[i], b[i]);
        const float offset = ((y - black) * gain - y) * impact;
        r[i] += offset;
        g[i] += offset;
        b[i] += offset;
    }
}

// On the encoded values, with b the black point, w the white point and k
// the impact:
//   mode 0 (normal): v' = v + k ((v - b) / (w - b) - v)   per channel
//   mode 1 (luma):   v' = v + k ((Y - b) / (w - b) - Y)   Y = luma of v
// so b goes to 0 and w to 1; (0, 1) is the identity. A white point closer
// to the black point than 1e-4 is held at that distance. Alpha unchanged.
// Arguments: stages/color/film_expand_arguments.h.
void expand_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const float black = value(a, fe::blacks), white = value(a, fe::whites);
    const float impact = value(a, fe::impact);
    const bool luma = value(a, fe::mode) == fe::luma_mode;
    float span = white - black;
    if (std::fabs(span) < 1e-4f) span = span < 0.0f ? -1e-4f : 1e-4f;
    const float gain = 1.0f / span;
    if (impact == 0.0f || (black == 0.0f && gain == 1.0f)) return copy_rows(a, begin, end);
    transform_rows(a, begin, end, [&](const Planes& p, uint32_t, uint32_t) VELOTONE_INLINE_LAMBDA {
        if (luma) return expand_luma(p, black, gain, impact);
        each_colour(p, [&](float v) VELOTONE_INLINE_LAMBDA { return v + ((v - black) * gain - v) * impact; });
    });
}

}  // namespace

VELOTONE_KERNEL(fe::kernel, expand_rows, reads_own_pixel_only, texture_argument("source", fe::source, Access::read),
                texture_argument("destination", fe::destination, Access::write), value_argument("blacks", fe::blacks),
                value_argument("whites", fe::whites), value_argument("impact", fe::impact),
                value_argument("mode", fe::mode));

}  // namespace velotone::kernels::color
