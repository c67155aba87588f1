// The bloom's lights: what of the picture glows, held back where lights
// crowd the frame.
#include "stages/optics/film_bloom_emitter_kernel_arguments.h"
#include "support/arguments.h"
#include "support/grid_rows.h"
#include "support/rows.h"
#include "support/scratch.h"
#include "support/tone.h"
#include "support/vector_clones.h"

namespace velotone::kernels {
namespace {

namespace upper_threshold = args::film_bloom_emitter_kernel::upper_threshold;
namespace reversed_edges = args::film_bloom_emitter_kernel::reversed_edges;
namespace brightness = args::film_bloom_emitter_kernel::brightness;
namespace blend_inverse_mask = args::film_bloom_emitter_kernel::blend_inverse_mask;

// Where the emission of the brightest lights is compressed.
constexpr float emission_knee = 8.0f;

// The thresholded lights of n pixels (glow_upper_threshold_rows).
VELOTONE_UNFUSED_VECTOR_CLONES void lights_row(const float* __restrict s, float* __restrict out, uint32_t n, float t,
                                               float k) {
    for (uint32_t x = 0; x < n; ++x) {
        const float* p = s + 4 * std::size_t(x);
        const float light[3] = {std::max(chain_to_linear(p[0]), 0.0f), std::max(chain_to_linear(p[1]), 0.0f),
                                std::max(chain_to_linear(p[2]), 0.0f)};
        const float y = luminance(light[0], light[1], light[2]);
        const float knee = std::clamp(y - t, 0.0f, 2.0f * k);
        const float linear_excess = y > t + 2.0f * k ? y - t - k : knee * knee / (4.0f * k);
        const float excess =
            linear_excess <= emission_knee ? linear_excess : emission_knee * std::sqrt(linear_excess / emission_knee);
        const float scale = y > 0.0f ? excess / y : 0.0f;
        float* o = out + 4 * std::size_t(x);
        for (int c = 0; c < 3; ++c) o[c] = light[c] * scale;
        o[3] = 1.0f;
    }
}

// The linear light above the threshold, with a soft knee: with L the
// pixel's linear light (the chain's encoded values decoded), Y its
// luminance, T = t^2.2 the threshold t (given on the encoded scale) in
// linear light and k = f T the knee's half-width,
//   e = 0 for Y <= T,  (Y - T)^2 / 4k within the knee (up to T + 2k),
//   Y - T - k above, and e past K = 8 compressed to K sqrt(e / K),
//   lights = L * e / Y (the colour of the light, its level the excess);
// the compression keeps the glow of a light thousands of times over white
// from reaching the blur's edge still far past white (a flat disc);
// alpha 1. Nothing at or under the threshold emits.
// Arguments: stages/optics/film_bloom_emitter_kernel_arguments.h
// (upper_threshold).
void glow_upper_threshold_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const float t = chain_to_linear(value(a, upper_threshold::threshold, 1.0f));
    const float k = std::max(value(a, upper_threshold::falloff) * t, 1e-6f);
    map_rows(a, texture(a, upper_threshold::source), texture(a, upper_threshold::destination), begin, end,
             [&](const float* s, float* out, uint32_t n, uint32_t, uint32_t) { lights_row(s, out, n, t, k); });
}

// The light level from which a pixel counts as wholly lit.
constexpr float lit_level = 0.02f;

// Where the lights are not: with lit = saturate(Y(lights) / 0.02), how
// much of a light the pixel is, m = 1 - lit when `reversed`, lit
// otherwise, in red, green and blue; alpha 1. Blurred wide, the reversed
// mask is the share of the surroundings without lights: 0 inside a field
// of light, whatever its level, so that an evenly lit area keeps its level.
// Arguments: stages/optics/film_bloom_emitter_kernel_arguments.h
// (reversed_edges).
void glow_reversed_edges_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const bool reversed = value(a, reversed_edges::reversed) != 0;
    const TextureView& lights = texture(a, reversed_edges::source);
    const TextureView& mask = texture(a, reversed_edges::destination);
    map_rows(a, lights, mask, begin, end, [&](const float* s, float* out, uint32_t n, uint32_t, uint32_t) {
        for (uint32_t x = 0; x < n; ++x) {
            const float* p = s + 4 * std::size_t(x);
            const float lit = saturate(luminance(p[0], p[1], p[2]) / lit_level);
            float* o = out + 4 * std::size_t(x);
            o[0] = o[1] = o[2] = reversed ? 1.0f - lit : lit;
            o[3] = 1.0f;
        }
    });
}

// lights = lights * gain in red, green and blue.
// Arguments: stages/optics/film_bloom_emitter_kernel_arguments.h
// (brightness).
void glow_brightness_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const float gain = value(a, brightness::gain, 1.0f);
    const TextureView& lights = texture(a, brightness::source);
    const TextureView& brighter = texture(a, brightness::destination);
    map_rows(a, lights, brighter, begin, end, [&](const float* s, float* out, uint32_t n, uint32_t, uint32_t) {
        for (uint32_t x = 0; x < 4 * n; ++x) out[x] = (x & 3) == 3 ? s[x] : s[x] * gain;
    });
}

// The lights held back where they crowd the frame: lights * m, with m the
// blurred inverse mask (the share of the surroundings without lights), so
// a light on a dark ground glows whole while a field of light, which only
// spreads into itself, adds nothing to its own level.
// Arguments: stages/optics/film_bloom_emitter_kernel_arguments.h
// (blend_inverse_mask).
void glow_blend_inverse_mask_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& mask = texture(a, blend_inverse_mask::inverse_mask);
    const TextureView& lights = texture(a, blend_inverse_mask::source);
    const TextureView& held = texture(a, blend_inverse_mask::destination);
    float* mask_row = thread_scratch(2, 4 * std::size_t(columns(a, held)));
    map_rows(a, lights, held, begin, end, [&](const float* s, float* out, uint32_t n, uint32_t y, uint32_t z) {
        const float* m = float_row(mask, y, z, mask_row, n);
        for (uint32_t x = 0; x < 4 * n; ++x) out[x] = (x & 3) == 3 ? s[x] : s[x] * (mask.data ? m[x] : 1.0f);
    });
}

}  // namespace

VELOTONE_KERNEL(upper_threshold::kernel, glow_upper_threshold_rows, reads_own_pixel_only | writes_own_rows_only,
                texture_argument("working", upper_threshold::source, Access::read),
                texture_argument("lights", upper_threshold::destination, Access::write),
                value_argument("threshold", upper_threshold::threshold),
                value_argument("falloff", upper_threshold::falloff));
VELOTONE_KERNEL(reversed_edges::kernel, glow_reversed_edges_rows, reads_own_pixel_only | writes_own_rows_only,
                texture_argument("lights", reversed_edges::source, Access::read),
                texture_argument("mask", reversed_edges::destination, Access::write),
                value_argument("reversed", reversed_edges::reversed));
VELOTONE_KERNEL(brightness::kernel, glow_brightness_rows, reads_own_pixel_only,
                texture_argument("lights", brightness::source, Access::read),
                texture_argument("lights_out", brightness::destination, Access::write),
                value_argument("gain", brightness::gain));
VELOTONE_KERNEL(blend_inverse_mask::kernel, glow_blend_inverse_mask_rows, reads_own_pixel_only,
                texture_argument("lights", blend_inverse_mask::source, Access::read),
                texture_argument("lights_out", blend_inverse_mask::destination, Access::write),
                optional_texture_argument("inverse_mask", blend_inverse_mask::inverse_mask));

}  // namespace velotone::kernels
