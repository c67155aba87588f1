// Vignette: an exposure fall-off around a movable centre.
#include "gpu/cpu/kernel_abi.h"
#include "stages/optics/vignette_kernel_arguments.h"
#include "support/arguments.h"
#include "support/grid_rows.h"
#include "support/pixels.h"
#include "support/rows.h"
#include "support/sampling.h"
#include "support/scratch.h"
#include "support/tone.h"
#include "support/vector_clones.h"

namespace velotone::kernels {
namespace {

using namespace velotone::cpu::abi;
namespace vignette = args::vignette_kernel;

// The fall-off gain of n pixels of one row on the chain's encoded values:
// g = (1 + (2^stops - 1) * opacity)^(1 / 2.2), the gain of linear light,
// stops = exposure * smoothstep(inner, outer, d), d = sqrt(dx2 + dy2) * normal.
VELOTONE_VECTOR_CLONES void fall_off_gains(const float* __restrict dx2, float dy2, float normal, float inner,
                                           float inverse_width, float exposure, float opacity, float* __restrict gain,
                                           std::size_t n) {
    for (std::size_t x = 0; x < n; ++x) {
        const float d = std::sqrt(dx2[x] + dy2) * normal;
        const float t = std::min(std::max((d - inner) * inverse_width, 0.0f), 1.0f);
        gain[x] = linear_to_chain(1.0f + (fast_exp2(exposure * t * t * (3.0f - 2.0f * t)) - 1.0f) * opacity);
    }
}

// out = in * gain per pixel, alpha unchanged.
VELOTONE_VECTOR_CLONES void apply_gains(const float* in, const float* __restrict gain, float* out, std::size_t n) {
    for (std::size_t x = 0; x < n; ++x) {
        const float g = gain[x];
        out[4 * x] = in[4 * x] * g;
        out[4 * x + 1] = in[4 * x + 1] * g;
        out[4 * x + 2] = in[4 * x + 2] * g;
        out[4 * x + 3] = in[4 * x + 3];
    }
}

// With (u, v) the pixel's normalised position inside the viewport [v0, v1]
// and a = source width / height, the distance from the centre c is
//   d = |((u - c_x) a 2^ratio, (v - c_y) 2^-ratio)| / (0.5 sqrt(a^2 + 1)),
// round in pixels for ratio 0 and 1 at the corners of a centred frame; ratio
// -1 widens the shape, 1 makes it taller. The exposure changes by
//   stops = exposure * smoothstep(inner, outer, d)
// and linear light is mixed with its exposed value by the opacity:
//   L' = L * (1 + (2^stops - 1) * opacity),
// that is rgb' = rgb * (1 + (2^stops - 1) * opacity)^(1 / 2.2) on the
// chain's encoded values; alpha unchanged.
// Arguments: stages/optics/vignette_kernel_arguments.h.
void vignette_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = texture(a, vignette::source);
    const TextureView& dst = texture(a, vignette::destination);
    const vignette::Float2 centre = value(a, vignette::centre);
    const float inner = value(a, vignette::inner_radius), outer = value(a, vignette::outer_radius);
    const float exposure = value(a, vignette::exposure), ratio = value(a, vignette::ratio);
    const float opacity = value(a, vignette::opacity);
    const int32_t source_width = value(a, vignette::source_width, int32_t(dst.width));
    const vignette::Float2 first = value(a, vignette::viewport_first, {0.0f, 0.0f});
    const vignette::Float2 second = value(a, vignette::viewport_second, {1.0f, 1.0f});
    const float span_x = second[0] - first[0] > 0.0f ? second[0] - first[0] : 1.0f;
    const float span_y = second[1] - first[1] > 0.0f ? second[1] - first[1] : 1.0f;
    const float aspect = float(std::max(source_width, 1)) / float(std::max(dst.height, 1u)) * span_x / span_y;
    const float scale_x = std::exp2(ratio) * aspect, scale_y = std::exp2(-ratio);
    const float normal = 1.0f / (0.5f * std::sqrt(aspect * aspect + 1.0f));
    // A transition of no width is a step at the inner radius.
    const float inverse_width = outer > inner ? 1.0f / (outer - inner) : 1e30f;
    const uint32_t width = columns(a, dst);
    float* dx2 = thread_scratch(1, width);
    for (uint32_t x = 0; x < width; ++x) {
        const float dx = ((pixel_centre(x, dst.width) - first[0]) / span_x - centre[0]) * scale_x;
        dx2[x] = dx * dx;
    }
    float* source_row = thread_scratch(0, 4 * std::size_t(width));
    float* out_row = thread_scratch(3, 4 * std::size_t(width));
    float* gain = thread_scratch(2, width);
    const bool direct = dst.format == PixelFormat::rgba32float;
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        const float dy = ((pixel_centre(y, dst.height) - first[1]) / span_y - centre[1]) * scale_y;
        fall_off_gains(dx2, dy * dy, normal, inner, inverse_width, exposure, opacity, gain, width);
        const float* in = float_row(src, y, z, source_row, width);
        float* out = direct ? row_pointer<float>(dst, y, z) : out_row;
        apply_gains(in, gain, out, width);
        if (!direct) store_row(dst, y, z, out, width);
    });
}

}  // namespace

VELOTONE_KERNEL(vignette::kernel, vignette_rows, reads_own_pixel_only,
                texture_argument("source", vignette::source, Access::read),
                texture_argument("destination", vignette::destination, Access::write),
                value_argument("centre", vignette::centre), value_argument("inner_radius", vignette::inner_radius),
                value_argument("outer_radius", vignette::outer_radius), value_argument("exposure", vignette::exposure),
                value_argument("ratio", vignette::ratio), value_argument("opacity", vignette::opacity),
                value_argument("option_a", vignette::option_a), value_argument("option_b", vignette::option_b),
                value_argument("option_c", vignette::option_c), value_argument("option_d", vignette::option_d),
                value_argument("source_width", vignette::source_width),
                value_argument("viewport_first", vignette::viewport_first),
                value_argument("viewport_second", vignette::viewport_second));

}  // namespace velotone::kernels
