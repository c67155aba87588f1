// The film compression kernel: a smooth highlight roll-off.
#include "stages/color/film_compression_arguments.h"
#include "support/arguments.h"
#include "support/color_math.h"

namespace velotone::kernels::color {
namespace {

namespace fc = args::film_compression;

struct Knee {
    float start;      // t
    float span;       // w - t, at least 1e-6 (a range of 0 clips at w)
    float steepness;  // log2(e) / (w - t)
};

// f(x) = x below the knee t, t + (w - t)(1 - e^(-(x - t) / (w - t)))
// above: slope 1 at t, approaching w and never reaching it.
VELOTONE_COLOR_INLINE float roll_off(float x, const Knee& k) {
    const float over = x - k.start;
    const float rolled = k.start + k.span * (1.0f - fast_exp2(-over * k.steepness));
    return over > 0.0f ? rolled : x;
}

// std::fmin(a, b) as a select, so that the loop over it vectorises (the
// library call stops it): the smaller value, b when they are equal; a NaN
// gives the other value, and two NaNs give a.
VELOTONE_COLOR_INLINE float minimum(float a, float b) { return a < b || b != b ? a : b; }

// The knee comes by value: a copy the rows' stores cannot alias.
VELOTONE_COLOR_INLINE void compress(const Planes& p, const Knee knee, float density) {
    float* __restrict r = p.r;
    float* __restrict g = p.g;
    float* __restrict b = p.b;
    for (uint32_t i = 0; i < p.count; ++i) {
        const float peak = larger(r[i], larger(g[i], b[i]));
        const float rolled_peak = roll_off(peak, knee);
        const float ratio = peak > knee.start ? rolled_peak / peak : 1.0f;
        const auto channel = [&](float v) VELOTONE_INLINE_LAMBDA {
            const float separate = roll_off(v, knee);
            // No channel beyond the rolled peak, also after rounding.
            const float together = minimum(v * ratio, rolled_peak);
            return separate + density * (together - separate);
        };
        r[i] = channel(r[i]);
        g[i] = channel(g[i]);
        b[i] = channel(b[i]);
    }
}

// On the encoded values, with w the white point, r the range and k the
// impact (the level), the roll-off starts at t = w (1 - k r) and f is the
// knee above, which rises with slope 1 from t towards w and never reaches
// it, so every highlight, however bright, ends below the white point:
//   per channel  s_c = f(v_c)                  (highlights lose colour)
//   together     h_c = v_c f(max) / max        (hue and saturation kept)
//   v'_c = s_c + d (h_c - s_c)
// with d the colour density. Values below t are kept as they are, and
// impact 0 leaves the whole picture as it is. Alpha unchanged.
// Arguments: stages/color/film_compression_arguments.h.
void compression_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const float impact = std::fmin(value(a, fc::impact), 1.0f), range = value(a, fc::range);
    const float white = value(a, fc::white_point), density = value(a, fc::color_density);
    if (!(impact > 0.0f)) return copy_rows(a, begin, end);
    const float span = std::fmax(white * impact * range, 1e-6f);
    const Knee knee{white - span, span, 1.44269504f / span};
    transform_rows(a, begin, end,
                   [&](const Planes& p, uint32_t, uint32_t) VELOTONE_INLINE_LAMBDA { compress(p, knee, density); });
}

}  // namespace

VELOTONE_KERNEL(fc::kernel, compression_rows, reads_own_pixel_only,
                texture_argument("source", fc::source, Access::read),
                texture_argument("destination", fc::destination, Access::write), value_argument("impact", fc::impact),
                value_argument("range", fc::range), value_argument("white_point", fc::white_point),
                value_argument("color_density", fc::color_density));

}  // namespace velotone::kernels::color
