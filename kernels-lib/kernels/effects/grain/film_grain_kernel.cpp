// Film grain: the generator that draws a frame's grain field at the grain
// canvas's resolution and the resampler that lays it over the picture.
#include <algorithm>
#include <cmath>

#include "kernels/effects/grain/grain_field.h"

namespace velotone::kernels::grain {
namespace {

// The 8-bit grain texture holds 0.5 + grain / 8: four deviations either way.
constexpr float eight_bit_gain = 0.125f;
constexpr float eight_bit_bias = 0.5f;
// Octaves of a clustered field and the amplitude of each octave against the
// one below it.
constexpr uint32_t clustered_octaves = 3;
constexpr float octave_amplitude = 0.6f;
// Lowest tonal profile of film grain (deep shadows and highlights), against
// 1 in the mid tones.
constexpr float film_profile_floor = 0.3f;

// grain(x, y) per layer = sum_k a^k octave_k(x, y) / (d sqrt(sum_k a^(2k))),
// the three layers then mixed to the correlation `colour`; octave k has the
// spacing scale * cluster^k pixels and the lattice angle rotation + k * 2.4.
// a = 0.6, d = the deviation of one octave; the field has zero mean and unit
// deviation in every layer. Written as RGB with alpha 0 (8-bit: 0.5 + g / 8
// in every channel, alpha 0.5).
// 0 source picture (not read), 1 grain texture (written), 2 int32 clustered
// (0: the finest octave alone), 3 float cluster factor (1.2 to 4), 4 float
// scale (lattice spacing in pixels), 5 int32 coloured (0: the same grain in
// every layer), 6 float colour (layer correlation, 1 = grey grain), 7 float
// rotation (radians), 8 float random value in [0, 1) (the frame's seed).
template <bool eight_bit>
void generator_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& grain = a.textures[1];
    if (!grain.data) return;
    const bool clustered = value<int32_t>(a, 2, 1) != 0;
    const float cluster = std::clamp(finite_or(value<float>(a, 3, 1.6f), 1.6f), 1.2f, 4.0f);
    const float scale = std::clamp(finite_or(value<float>(a, 4, 1.0f), 1.0f), 0.25f, 8.0f);
    const bool coloured = value<int32_t>(a, 5, 1) != 0;
    const LayerMix mix = layer_mix(coloured ? value<float>(a, 6, 0.5f) : 1.0f);
    const float rotation = finite_or(value<float>(a, 7, 0.0f), 0.0f);
    const uint32_t frame = frame_seed(value<float>(a, 8, 0.0f));

    const uint32_t octaves = clustered ? clustered_octaves : 1;
    float spacing[clustered_octaves], weight[clustered_octaves];
    OctaveSeed seeds[clustered_octaves];
    float power = 0.0f;
    for (uint32_t k = 0; k < octaves; ++k) {
        spacing[k] = scale * std::pow(cluster, float(k));
        weight[k] = std::pow(octave_amplitude, float(k));
        seeds[k] = octave_seed(frame, k);
        power += weight[k] * weight[k];
    }
    const float norm = 1.0f / (octave_deviation * std::sqrt(power));
    const float gain = eight_bit ? eight_bit_gain * norm : norm;
    const float bias = eight_bit ? eight_bit_bias : 0.0f;

    const uint32_t width = columns(a, grain);
    float* r = thread_scratch(0, width);
    float* g = thread_scratch(1, width);
    float* b = thread_scratch(2, width);
    float* out = thread_scratch(3, 4 * std::size_t(width));
    for_each_row(a, grain, begin, end, [&](uint32_t y, uint32_t z) {
        std::fill(r, r + width, 0.0f);
        std::fill(g, g + width, 0.0f);
        std::fill(b, b + width, 0.0f);
        for (uint32_t k = 0; k < octaves; ++k) {
            const OctaveSeed& s = seeds[k];
            add_octave(octave_row(y, spacing[k], rotation + float(k) * octave_turn, s.offset_u, s.offset_v, s.seed,
                                  weight[k]),
                       r, g, b, width);
        }
        interleave_layers(r, g, b, mix, gain, bias, out, width);
        store_row(grain, y, z, out, width);
    });
}

// Where a frame pixel's footprint on the grain texture samples along one
// axis: `taps` bilinear samples spread evenly over the footprint, each with
// its first texel and the weight of the second.
struct AxisTaps {
    uint32_t taps = 1;
    float first = 0.0f;  // texel coordinate of the first sample at pixel 0
    float step = 0.0f;   // texels per pixel
    float spread = 0.0f; // texels between the samples of one pixel
};

// The frame pixel i maps to the grain coordinate ((i + 0.5) / n - 0.5) / scale
// + 0.5 (normalised), so the grain is enlarged `scale` times about the
// centre; its footprint is `step` texels wide.
AxisTaps axis_taps(uint32_t frame_size, uint32_t grain_size, float scale) {
    AxisTaps t;
    t.step = float(grain_size) / (float(frame_size) * scale);
    t.taps = uint32_t(std::clamp(std::lround(t.step / 1.5f), 1l, 4l));
    t.spread = t.step / float(t.taps);
    const float centre0 = ((0.5f / float(frame_size) - 0.5f) / scale + 0.5f) * float(grain_size) - 0.5f;
    t.first = centre0 - 0.5f * t.step + 0.5f * t.spread;
    return t;
}

// The resampler's per-pixel blend: out = in + gain * weight * grain for RGB,
// alpha kept.
// `in` and `out` may be the same row.
VELOTONE_VECTOR_CLONES void add_weighted_grain(const float* in, const float* __restrict grain,
                                               const float* __restrict weight, float* out, uint32_t count) {
    for (uint32_t x = 0; x < count; ++x) {
        for (int c = 0; c < 3; ++c) out[4 * x + c] = in[4 * x + c] + weight[x] * grain[4 * x + c];
        out[4 * x + 3] = in[4 * x + 3];
    }
}

// out = in + 0.1 * amount * tone(luma(in)) * mask(u, v) * grain(u', v') per
// RGB, alpha kept; tone = tone_weight with the floor 0.3 and the shadows,
// midtones and highlights amounts. The grain is sampled at the pixel's
// normalised coordinates enlarged `scale` times about the centre, averaged
// over the pixel's footprint on the grain texture (up to 4 x 4 bilinear
// samples), so a grain canvas larger than the frame gives finer, weaker
// grain per pixel. The mask's red channel is sampled bilinearly at the
// pixel's normalised coordinates; a 1 x 1 mask is its one value; without a
// mask or a grain texture the weight is 1 or the picture is copied.
// 0 picture (read), 1 picture (written; may be texture 0), 2 grain texture,
// 3 float scale (1 and up), 4 float amount, 5 float shadows, 6 float
// midtones, 7 float highlights, 8 picture mask.
template <bool eight_bit>
void resampler_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = a.textures[0];
    const TextureView& dst = a.textures[1];
    const TextureView& grain = a.textures[2];
    const TextureView& mask = a.textures[8];
    if (!src.data || !dst.data) return;
    const float scale = std::clamp(finite_or(value<float>(a, 3, 1.0f), 1.0f), 0.05f, 64.0f);
    const ToneWeights tone = tone_weights(a, 4, film_profile_floor);
    const uint32_t width = columns(a, dst);
    if (width == 0) return;

    const AxisTaps tx = axis_taps(dst.width, std::max(grain.width, 1u), scale);
    const AxisTaps ty = axis_taps(dst.height, std::max(grain.height, 1u), scale);
    // Column taps: the first texel of every sample, kept as floats.
    float* first_texel = thread_scratch(0, std::size_t(width) * tx.taps);
    float* second_weight = thread_scratch(1, std::size_t(width) * tx.taps);
    int64_t span_begin = INT64_MAX, span_end = INT64_MIN;
    for (uint32_t x = 0; x < width; ++x) {
        for (uint32_t t = 0; t < tx.taps; ++t) {
            const float c = tx.first + float(x) * tx.step + float(t) * tx.spread;
            const float f = std::floor(c);
            first_texel[x * tx.taps + t] = f;
            second_weight[x * tx.taps + t] = c - f;
            span_begin = std::min(span_begin, int64_t(f));
            span_end = std::max(span_end, int64_t(f) + 2);
        }
    }
    const uint32_t span = uint32_t(span_end - span_begin);
    float* column = thread_scratch(2, 4 * std::size_t(span));
    float* texels = thread_scratch(3, 4 * std::size_t(span));
    float* grain_row = thread_scratch(4, 4 * std::size_t(width));
    float* weight = thread_scratch(5, width);
    float* picture = thread_scratch(6, 4 * std::size_t(width));
    float* out = thread_scratch(7, 4 * std::size_t(width));
    const bool constant_mask = !mask.data || (mask.width == 1 && mask.height == 1);
    const float mask_constant = mask.data ? read_pixel(mask, 0, 0).x : 1.0f;
    const bool same_size_mask = mask.data && mask.width == dst.width && mask.height == dst.height;

    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        const float* in = float_row(src, y, z, picture, width);
        if (!grain.data) return store_row(dst, y, z, in, width);
        // The grain rows under this pixel row, averaged over its footprint.
        std::fill(column, column + 4 * std::size_t(span), 0.0f);
        for (uint32_t t = 0; t < ty.taps; ++t) {
            const float c = ty.first + float(y) * ty.step + float(t) * ty.spread;
            const float f = std::floor(c);
            const float w1 = (c - f) / float(ty.taps), w0 = 1.0f / float(ty.taps) - w1;
            load_span(grain, span_begin, int64_t(f), 0, texels, span);
            multiply_add(column, texels, w0, 4 * std::size_t(span));
            load_span(grain, span_begin, int64_t(f) + 1, 0, texels, span);
            multiply_add(column, texels, w1, 4 * std::size_t(span));
        }
        const float tap_share = 1.0f / float(tx.taps);
        for (uint32_t x = 0; x < width; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (uint32_t t = 0; t < tx.taps; ++t) {
                const std::size_t i = 4 * std::size_t(int64_t(first_texel[x * tx.taps + t]) - span_begin);
                const float w1 = second_weight[x * tx.taps + t];
                for (int c = 0; c < 3; ++c) sum[c] += column[i + c] + w1 * (column[i + 4 + c] - column[i + c]);
            }
            for (int c = 0; c < 3; ++c) {
                const float g = sum[c] * tap_share;
                grain_row[4 * x + c] = eight_bit ? (g - eight_bit_bias) / eight_bit_gain : g;
            }
        }
        // The tonal weight of every pixel, with the mask.
        const float* mask_row = same_size_mask ? float_row(mask, y, z, out, width) : nullptr;
        for (uint32_t x = 0; x < width; ++x) {
            float m = mask_constant;
            if (mask_row) {
                m = mask_row[4 * x];
            } else if (!constant_mask) {
                m = sample_bilinear(mask, pixel_centre(x, dst.width), pixel_centre(y, dst.height), z).x;
            }
            weight[x] = m * tone(in + 4 * x);
        }
        const bool direct = dst.format == PixelFormat::rgba32float;
        float* d = direct ? row_pointer<float>(dst, y, z) : out;
        add_weighted_grain(in, grain_row, weight, d, width);
        if (!direct) store_row(dst, y, z, d, width);
    });
}

}  // namespace

#define VELOTONE_GENERATOR_ARGUMENTS                                                                       \
    texture_argument("source", 0, Access::read), texture_argument("grain", 1, Access::write),               \
        buffer_argument("clustered", 2), buffer_argument("cluster_size", 3), buffer_argument("scale", 4),    \
        buffer_argument("coloured", 5), buffer_argument("color", 6), buffer_argument("rotation", 7),         \
        buffer_argument("random", 8)
#define VELOTONE_RESAMPLER_ARGUMENTS                                                                       \
    texture_argument("source", 0, Access::read), texture_argument("destination", 1, Access::write),         \
        texture_argument("grain", 2, Access::read), buffer_argument("scale", 3), buffer_argument("amount", 4), \
        buffer_argument("shadows", 5), buffer_argument("midtones", 6), buffer_argument("highlights", 7),     \
        texture_argument("mask", 8, Access::read)

VELOTONE_KERNEL("kernel_film_grain_generator", generator_rows<false>, no_flags, VELOTONE_GENERATOR_ARGUMENTS);
VELOTONE_KERNEL("kernel_film_grain_generator_8bit", generator_rows<true>, no_flags, VELOTONE_GENERATOR_ARGUMENTS);
VELOTONE_KERNEL("kernel_film_grain_resampler", resampler_rows<false>, reads_own_pixel_only,
                VELOTONE_RESAMPLER_ARGUMENTS);
VELOTONE_KERNEL("kernel_film_grain_resampler_8bit", resampler_rows<true>, reads_own_pixel_only,
                VELOTONE_RESAMPLER_ARGUMENTS);

}  // namespace velotone::kernels::grain
