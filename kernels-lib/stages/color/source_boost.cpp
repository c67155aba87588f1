// The source boost kernel: camera exposure compensation and the developer.
#include "stages/color/source_boost_arguments.h"
#include "support/arguments.h"
#include "support/color_math.h"
#include "support/pixel_lanes.h"

namespace velotone::kernels::color {
namespace {

namespace sb = args::source_boost;

// Y + s (L - Y), s = contrast (1 + boost 2^-(log2(Y / g) / 3)^2): the boost
// is strongest on middle grey and fades over the shadows and highlights.
VELOTONE_COLOR_INLINE void chroma(const Planes& p, float contrast, float boost) {
    float* __restrict r = p.r;
    float* __restrict g = p.g;
    float* __restrict b = p.b;
    for (uint32_t i = 0; i < p.count; ++i) {
        const float y = luminance(r[i], g[i], b[i]);
        const float stops = fast_log2((y > 1e-6f ? y : 1e-6f) * (1.0f / middle_grey)) * (1.0f / 3.0f);
        const float s = contrast * (1.0f + boost * fast_exp2(-stops * stops));
        r[i] = y + s * (r[i] - y);
        g[i] = y + s * (g[i] - y);
        b[i] = y + s * (b[i] - y);
    }
}

// rgb = scale rgb over `count` RGBA pixels; alpha unchanged: each pixel
// times (scale, scale, scale, 1) in four lanes.
VELOTONE_COLOR_INLINE void scale_colours(float* rgba, uint32_t count, float scale) {
    const PixelLanes gains{scale, scale, scale, 1.0f};
    for (std::size_t i = 0; i < count; ++i) store_lanes4(rgba + 4 * i, load_lanes4(rgba + 4 * i) * gains);
}

// On linear light L per channel, with g = 0.18:
//   exposure   L1 = 2^E L
//   developer (while it is enabled):
//     contrast about middle grey, slope k = 2^c in log exposure:
//                L2 = g (L1 / g)^k
//     midtone point, middle grey moved by 2m stops with 0 and 1 fixed:
//                L3 = L2^m', m' = 1 + 2m / log2(g)
//     colour contrast q and colour boost b around the luminance Y of L3:
//                L4 = Y + q (1 + b 2^-(log2(Y / g) / 3)^2) (L3 - Y)
// The tone steps are one power of the encoded value, v3 = A sign(v)|v|^(k m')
// with A = (g^((1 - k) m') 2^(E k m'))^(1/2.2); without the developer only
// the exposure applies, as the scale 2^(E / 2.2). Alpha unchanged.
// Arguments: stages/color/source_boost_arguments.h.
void source_boost_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const float exposure = value(a, sb::exposure);
    if (!value(a, sb::developer_enabled)) {
        if (exposure == 0.0f) return copy_rows(a, begin, end);
        // A scale of the colours alone: applied to the pixels as they lie,
        // with no planes to split them into.
        const float scale = std::exp2(exposure / encoding_gamma);
        return rgba_rows(a, begin, end, [&](float* rgba, uint32_t count, uint32_t, uint32_t) VELOTONE_INLINE_LAMBDA {
            scale_colours(rgba, count, scale);
        });
    }
    const float k = std::exp2(value(a, sb::contrast));
    const float m = 1.0f + 2.0f * value(a, sb::midtone_point) / std::log2(middle_grey);
    const float q = value(a, sb::color_contrast), b = value(a, sb::color_boost);
    const float exponent = k * m;
    const float linear_scale = std::pow(middle_grey, (1.0f - k) * m) * std::exp2(exposure * exponent);
    if (q == 1.0f && b == 0.0f) {
        if (exponent == 1.0f && linear_scale == 1.0f) return copy_rows(a, begin, end);
        const float scale = std::pow(linear_scale, 1.0f / encoding_gamma);
        return transform_rows(a, begin, end, [&](const Planes& p, uint32_t, uint32_t) VELOTONE_INLINE_LAMBDA {
            each_colour(p, [&](float v) VELOTONE_INLINE_LAMBDA { return scale * signed_power(v, exponent); });
        });
    }
    // With the colour steps: straight to light L3, then back.
    const float light_exponent = exponent * encoding_gamma;
    transform_rows(a, begin, end, [&](const Planes& p, uint32_t, uint32_t) VELOTONE_INLINE_LAMBDA {
        each_colour(p, [&](float v) VELOTONE_INLINE_LAMBDA { return linear_scale * signed_power(v, light_exponent); });
        chroma(p, q, b);
        encode_planes(p);
    });
}

}  // namespace

VELOTONE_KERNEL(sb::kernel, source_boost_rows, reads_own_pixel_only | writes_whole_rows,
                texture_argument("source", sb::source, Access::read),
                texture_argument("destination", sb::destination, Access::write),
                value_argument("exposure", sb::exposure), value_argument("contrast", sb::contrast),
                value_argument("midtone_point", sb::midtone_point),
                value_argument("color_contrast", sb::color_contrast), value_argument("color_boost", sb::color_boost),
                value_argument("developer_enabled", sb::developer_enabled));

}  // namespace velotone::kernels::color
