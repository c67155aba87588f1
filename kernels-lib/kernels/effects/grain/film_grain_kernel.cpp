// Film grain: the generator that draws a frame's grain field at the grain
// canvas's resolution and the resampler that lays it over the picture.
#include <algorithm>
#include <cmath>
#include <vector>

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
// Pixels the generator makes at a time: the three layers and their
// interleaved pixels stay in the first-level cache.
constexpr uint32_t row_piece = 512;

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
    float* r = thread_scratch(0, row_piece);
    float* g = thread_scratch(1, row_piece);
    float* b = thread_scratch(2, row_piece);
    float* out = thread_scratch(3, 4 * std::size_t(width));
    // Half and float textures take each piece as it is made, while it is in
    // the cache; other formats take the whole row at the end.
    const bool half = grain.format == PixelFormat::rgba16float, direct = grain.format == PixelFormat::rgba32float;
    for_each_row(a, grain, begin, end, [&](uint32_t y, uint32_t z) {
        OctaveRow rows[clustered_octaves];
        for (uint32_t k = 0; k < octaves; ++k) {
            const OctaveSeed& s = seeds[k];
            rows[k] = octave_row(y, spacing[k], rotation + float(k) * octave_turn, s.offset_u, s.offset_v, s.seed,
                                 weight[k]);
        }
        float* row_out = direct ? row_pointer<float>(grain, y, z) : out;
        for (uint32_t first = 0; first < width; first += row_piece) {
            const uint32_t n = std::min(row_piece, width - first);
            std::fill(r, r + n, 0.0f);
            std::fill(g, g + n, 0.0f);
            std::fill(b, b + n, 0.0f);
            for (uint32_t k = 0; k < octaves; ++k) add_octave(rows[k], r, g, b, n, first);
            float* piece_out = row_out + 4 * std::size_t(first);
            interleave_layers(r, g, b, mix, gain, bias, piece_out, n);
            if (half) float_to_half_row(piece_out, row_pointer<uint16_t>(grain, y, z) + 4 * std::size_t(first), 4 * n);
        }
        if (!half && !direct) store_row(grain, y, z, out, width);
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

// Grain texels blended from two grain rows at a time.
constexpr uint32_t span_piece = 256;

// column = column + w0 * upper + w1 * lower for n values; a first tap
// starts from a zero column.
VELOTONE_VECTOR_CLONES void add_rows(float* __restrict column, const float* __restrict upper,
                                     const float* __restrict lower, float w0, float w1, bool first, std::size_t n) {
    if (first) {
        for (std::size_t i = 0; i < n; ++i) column[i] = (0.0f + w0 * upper[i]) + w1 * lower[i];
    } else {
        for (std::size_t i = 0; i < n; ++i) column[i] = (column[i] + w0 * upper[i]) + w1 * lower[i];
    }
}

// The tone weights of the 4 RGBA pixels at p, the four lanes at once.
inline PixelLanes tone_lanes(const ToneWeights& tone, const float* p) { return tone.of_luma(luma_lanes(p)); }

// weight[x] = m[x] * tone(in[x]), m the mask row's red channel (every 4th
// value) or, without one, the constant m.
void tone_row(const ToneWeights tone, const float* __restrict in, const float* __restrict mask_row, float m,
              float* __restrict weight, uint32_t count) {
    uint32_t x = 0;
    for (; x + 4 <= count; x += 4) {
        const PixelLanes masks = mask_row ? PixelLanes{mask_row[4 * x], mask_row[4 * x + 4], mask_row[4 * x + 8],
                                                       mask_row[4 * x + 12]}
                                          : PixelLanes{m, m, m, m};
        store_lanes4(weight + x, masks * tone_lanes(tone, in + 4 * std::size_t(x)));
    }
    for (; x < count; ++x) weight[x] = (mask_row ? mask_row[4 * x] : m) * tone(in + 4 * x);
}

// The grain of every pixel of a row: the mean of its `taps` samples of the
// column (sample t of pixel x: the texels at texel[x taps + t] and 4 floats
// on, the second weighted by second[x taps + t]); an 8-bit grain texture's
// values are taken back to grain, (g - 0.5) / 0.125. Alpha is left
// undefined.
template <bool eight_bit>
void resample_row(const float* __restrict column, const uint32_t* __restrict texel,
                  const float* __restrict second, uint32_t taps, float* __restrict grain, uint32_t count) {
    const float tap_share = 1.0f / float(taps);
    for (uint32_t x = 0; x < count; ++x) {
        PixelLanes sum = {0.0f, 0.0f, 0.0f, 0.0f};
        for (uint32_t t = 0; t < taps; ++t) {
            const float* c = column + texel[x * taps + t];
            const PixelLanes near = load_lanes4(c), far = load_lanes4(c + 4);
            sum += near + second[x * taps + t] * (far - near);
        }
        PixelLanes g = sum * tap_share;
        if constexpr (eight_bit) g = (g - eight_bit_bias) / eight_bit_gain;
        store_lanes4(grain + 4 * std::size_t(x), g);
    }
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
    // Column taps: where in the column each sample's first texel lies and
    // the weight of the second.
    const std::size_t samples = std::size_t(width) * tx.taps;
    float* first_texel = thread_scratch(0, samples);
    float* second_weight = thread_scratch(1, samples);
    int64_t span_begin = INT64_MAX, span_end = INT64_MIN;
    for (std::size_t i = 0; i < samples; ++i) {
        const float c = tx.first + float(i / tx.taps) * tx.step + float(i % tx.taps) * tx.spread;
        const float f = std::floor(c);
        first_texel[i] = f;
        second_weight[i] = c - f;
        span_begin = std::min(span_begin, int64_t(f));
        span_end = std::max(span_end, int64_t(f) + 2);
    }
    // The offsets of the samples' first texels into the column.
    thread_local std::vector<uint32_t> texels;
    if (texels.size() < samples) texels.resize(samples);
    uint32_t* texel = texels.data();
    for (std::size_t i = 0; i < samples; ++i) texel[i] = uint32_t(4 * (int64_t(first_texel[i]) - span_begin));
    const uint32_t span = uint32_t(span_end - span_begin);
    float* column = thread_scratch(2, 4 * std::size_t(span));
    float* upper = thread_scratch(3, 8 * std::size_t(span_piece));
    float* lower = upper + 4 * std::size_t(span_piece);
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
        for (uint32_t t = 0; t < ty.taps; ++t) {
            const float c = ty.first + float(y) * ty.step + float(t) * ty.spread;
            const float f = std::floor(c);
            const float w1 = (c - f) / float(ty.taps), w0 = 1.0f / float(ty.taps) - w1;
            for (uint32_t first = 0; first < span; first += span_piece) {
                const uint32_t n = std::min(span_piece, span - first);
                load_span(grain, span_begin + first, int64_t(f), 0, upper, n);
                load_span(grain, span_begin + first, int64_t(f) + 1, 0, lower, n);
                add_rows(column + 4 * std::size_t(first), upper, lower, w0, w1, t == 0, 4 * std::size_t(n));
            }
        }
        // The tonal weight of every pixel, with the mask.
        const float* mask_row = same_size_mask ? float_row(mask, y, z, out, width) : nullptr;
        if (!mask_row && !constant_mask) {
            for (uint32_t x = 0; x < width; ++x)
                out[4 * x] = sample_bilinear(mask, pixel_centre(x, dst.width), pixel_centre(y, dst.height), z).x;
            mask_row = out;
        }
        tone_row(tone, in, mask_row, mask_constant, weight, width);
        const bool direct = dst.format == PixelFormat::rgba32float;
        float* d = direct ? row_pointer<float>(dst, y, z) : out;
        resample_row<eight_bit>(column, texel, second_weight, tx.taps, grain_row, width);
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

VELOTONE_KERNEL("kernel_film_grain_generator", generator_rows<false>, writes_own_rows_only,
                VELOTONE_GENERATOR_ARGUMENTS);
VELOTONE_KERNEL("kernel_film_grain_generator_8bit", generator_rows<true>, no_flags, VELOTONE_GENERATOR_ARGUMENTS);
VELOTONE_KERNEL("kernel_film_grain_resampler", resampler_rows<false>, reads_own_pixel_only,
                VELOTONE_RESAMPLER_ARGUMENTS);
VELOTONE_KERNEL("kernel_film_grain_resampler_8bit", resampler_rows<true>, reads_own_pixel_only,
                VELOTONE_RESAMPLER_ARGUMENTS);

}  // namespace velotone::kernels::grain
