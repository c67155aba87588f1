// Film grain: the generator that draws a frame's grain field at the grain
// canvas's resolution and the resampler that lays it over the picture.
#include <algorithm>
#include <cmath>
#include <vector>

#include "stages/grain/film_grain_arguments.h"
#include "stages/grain/grain_field.h"
#include "support/arguments.h"
#include "support/grid_rows.h"
#include "support/half_float.h"
#include "support/pixels.h"
#include "support/rows.h"
#include "support/sampling.h"
#include "support/scratch.h"
#include "support/vector_clones.h"

namespace velotone::kernels::grain {
namespace {

namespace generator = args::film_grain::generator;
namespace resampler = args::film_grain::resampler;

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
// the three layers then mixed so that every two correlate by 1 - colour;
// octave k has the spacing scale * cluster^k pixels and the lattice angle
// rotation + k * 2.4. a = 0.6, d = the deviation of one octave; the field
// has zero mean and unit deviation in every layer. Written as RGB with
// alpha 0 (8-bit: 0.5 + g / 8 in every channel, alpha 0.5).
// Arguments: stages/grain/film_grain_arguments.h (generator).
template <bool eight_bit>
void generator_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& grain = texture(a, generator::grain);
    if (!grain.data) return;
    const bool clustered = value(a, generator::clustered, 1) != 0;
    const float cluster = std::clamp(finite_or(value(a, generator::cluster_size, 1.6f), 1.6f), 1.2f, 4.0f);
    const float scale = std::clamp(finite_or(value(a, generator::scale, 1.0f), 1.0f), 0.25f, 8.0f);
    const bool coloured = value(a, generator::coloured, 1) != 0;
    const LayerMix mix = layer_mix(coloured ? 1.0f - value(a, generator::color, 0.5f) : 1.0f);
    const float rotation = finite_or(value(a, generator::rotation, 0.0f), 0.0f);
    const uint32_t frame = frame_seed(value(a, generator::random, 0.0f));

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
            rows[k] =
                octave_row(y, spacing[k], rotation + float(k) * octave_turn, s.offset_u, s.offset_v, s.seed, weight[k]);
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

// The grain's enlargement for the resampler's scale argument m (1 to 2.5
// over the Size slider): E = 8^((m - 1) / 1.5), from 1 (the grain of the
// canvas as it is) to 8, every step of the slider enlarging the grain by the
// same factor. m is taken within [0, 4].
constexpr double largest_enlargement = 8.0;
double grain_enlargement(float m) { return std::pow(largest_enlargement, (std::clamp(m, 0.0f, 4.0f) - 1.0) / 1.5); }

// How the pixels along one axis of the frame sample the grain texture. The
// grain is enlarged E times about the centre: pixel i of n covers the texels
// [c_i - w / 2, c_i + w / 2] of a texture of G texels, with
// c_i = (((i + 0.5) / n - 0.5) / E + 0.5) G - 0.5 and w = G / (n E). Its
// grain is the mean of the bilinear reconstruction of the texture over that
// footprint: texel k weighs (T(k - c + w / 2) - T(k - c - w / 2)) / w, T the
// integral of the tent max(0, 1 - |t|), so the weights sum to 1 and vary
// continuously with c and w (the bilinear tent itself as w goes to 0): the
// grain's size and strength follow the enlargement without steps. At most
// floor(w) + 3 texels, from floor(c - w / 2), have a weight.
struct Footprint {
    double centre0 = 0.0;  // c_0
    double width = 0.0;    // w, also c_{i+1} - c_i
    uint32_t taps = 1;
};

Footprint footprint(uint32_t frame_size, uint32_t grain_size, double enlargement) {
    Footprint f;
    const double n = double(std::max(frame_size, 1u)), g = double(grain_size);
    f.width = g / (n * enlargement);
    f.centre0 = ((0.5 / n - 0.5) / enlargement + 0.5) * g - 0.5;
    f.taps = uint32_t(std::floor(f.width)) + 3;
    return f;
}

// The integral of the tent max(0, 1 - |t|) from minus infinity to t.
inline double tent_integral(double t) {
    if (t <= -1.0) return 0.0;
    if (t <= 0.0) return 0.5 * (t + 1.0) * (t + 1.0);
    if (t < 1.0) return 1.0 - 0.5 * (1.0 - t) * (1.0 - t);
    return 1.0;
}

// The first texel and the taps weights of pixel i's footprint.
int64_t footprint_weights(const Footprint& f, uint32_t i, float* weight) {
    const double c = f.centre0 + double(i) * f.width, half = 0.5 * f.width;
    const int64_t first = int64_t(std::floor(c - half));
    double sum = 0.0;
    for (uint32_t t = 0; t < f.taps; ++t) {
        const double d = double(first + int64_t(t)) - c;
        const double w = f.width > 1e-6 ? (tent_integral(d + half) - tent_integral(d - half)) / f.width
                                        : std::max(0.0, 1.0 - std::fabs(d));
        weight[t] = float(w);
        sum += w;
    }
    for (uint32_t t = 0; t < f.taps; ++t) weight[t] = float(weight[t] / sum);
    return first;
}

// The footprints of a row's pixels along x: each pixel's taps weights and
// the offset (in floats) of its first texel into the column of grain
// texels from span_begin on, span texels long.
struct ColumnTaps {
    uint32_t frame_width = 0, grain_width = 0, count = 0;
    double enlargement = 0.0;
    Footprint footprint;
    std::vector<float> weight;
    std::vector<uint32_t> texel;
    int64_t span_begin = 0;
    uint32_t span = 0;
};

// The column taps of the first `count` pixels of a frame row, kept per
// thread for the last sizes and enlargement asked, so that the bands of one
// dispatch compute them once per thread.
const ColumnTaps& column_taps(uint32_t frame_width, uint32_t grain_width, double enlargement, uint32_t count) {
    thread_local ColumnTaps taps;
    if (taps.count == count && taps.frame_width == frame_width && taps.grain_width == grain_width &&
        taps.enlargement == enlargement)
        return taps;
    taps.count = 0;
    const Footprint f = footprint(frame_width, grain_width, enlargement);
    taps.weight.resize(std::size_t(count) * f.taps);
    taps.texel.resize(count);
    std::vector<int64_t> firsts(count);
    for (uint32_t x = 0; x < count; ++x)
        firsts[x] = footprint_weights(f, x, taps.weight.data() + std::size_t(x) * f.taps);
    taps.span_begin = firsts[0];
    taps.span = uint32_t(firsts[count - 1] + f.taps - taps.span_begin);
    for (uint32_t x = 0; x < count; ++x) taps.texel[x] = uint32_t(4 * (firsts[x] - taps.span_begin));
    taps.footprint = f;
    taps.frame_width = frame_width;
    taps.grain_width = grain_width;
    taps.enlargement = enlargement;
    taps.count = count;
    return taps;
}

// Grain texels of one grain row loaded at a time.
constexpr uint32_t span_piece = 256;

// column = column + w * row for n values; a first tap starts from a zero
// column.
VELOTONE_VECTOR_CLONES void add_row(float* __restrict column, const float* __restrict row, float w, bool first,
                                    std::size_t n) {
    if (first) {
        for (std::size_t i = 0; i < n; ++i) column[i] = w * row[i];
    } else {
        for (std::size_t i = 0; i < n; ++i) column[i] += w * row[i];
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
        const PixelLanes masks =
            mask_row ? PixelLanes{mask_row[4 * x], mask_row[4 * x + 4], mask_row[4 * x + 8], mask_row[4 * x + 12]}
                     : PixelLanes{m, m, m, m};
        store_lanes4(weight + x, masks * tone_lanes(tone, in + 4 * std::size_t(x)));
    }
    for (; x < count; ++x) weight[x] = (mask_row ? mask_row[4 * x] : m) * tone(in + 4 * x);
}

// The grain of every pixel of a row: the weighted sum of the `taps` column
// texels from texel[x] on (offsets in floats) with the weights from
// weight[x taps]; an 8-bit grain texture's values are taken back to grain,
// (g - 0.5) / 0.125. Alpha is left undefined.
template <bool eight_bit>
void resample_row(const float* __restrict column, const uint32_t* __restrict texel, const float* __restrict weight,
                  uint32_t taps, float* __restrict grain, uint32_t count) {
    for (uint32_t x = 0; x < count; ++x) {
        const float* c = column + texel[x];
        const float* w = weight + std::size_t(x) * taps;
        PixelLanes sum = w[0] * load_lanes4(c);
        for (uint32_t t = 1; t < taps; ++t) sum += w[t] * load_lanes4(c + 4 * t);
        if constexpr (eight_bit) sum = (sum - eight_bit_bias) / eight_bit_gain;
        store_lanes4(grain + 4 * std::size_t(x), sum);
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
// midtones and highlights amounts. The grain is enlarged E =
// grain_enlargement(scale) times about the centre and averaged over each
// pixel's footprint (Footprint), so a grain canvas larger than the frame
// gives finer, weaker grain per pixel and a larger Size coarser, stronger
// grain. The mask's red channel is sampled bilinearly at the pixel's
// normalised coordinates; a 1 x 1 mask is its one value; without a mask or
// a grain texture the weight is 1 or the picture is copied.
// Arguments: stages/grain/film_grain_arguments.h (resampler).
template <bool eight_bit>
void resampler_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = texture(a, resampler::source);
    const TextureView& dst = texture(a, resampler::destination);
    const TextureView& grain = texture(a, resampler::grain);
    const TextureView& mask = texture(a, resampler::mask);
    if (!src.data || !dst.data) return;
    const double enlargement = grain_enlargement(finite_or(value(a, resampler::scale, 1.0f), 1.0f));
    const ToneWeights tone = tone_weights(
        a, {resampler::amount, resampler::shadows, resampler::midtones, resampler::highlights}, film_profile_floor);
    const uint32_t width = columns(a, dst);
    if (width == 0) return;

    const ColumnTaps& across = column_taps(dst.width, std::max(grain.width, 1u), enlargement, width);
    const Footprint fy = footprint(dst.height, std::max(grain.height, 1u), enlargement);
    float* row_weight = thread_scratch(1, fy.taps);
    const int64_t span_begin = across.span_begin;
    const uint32_t span = across.span;
    float* column = thread_scratch(2, 4 * std::size_t(span));
    float* texel_row = thread_scratch(3, 4 * std::size_t(span_piece));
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
        // The grain rows under this pixel row, weighted over its footprint.
        const int64_t first_row = footprint_weights(fy, y, row_weight);
        bool first_tap = true;
        for (uint32_t t = 0; t < fy.taps; ++t) {
            if (row_weight[t] == 0.0f) continue;
            for (uint32_t first = 0; first < span; first += span_piece) {
                const uint32_t n = std::min(span_piece, span - first);
                load_span(grain, span_begin + first, first_row + t, 0, texel_row, n);
                add_row(column + 4 * std::size_t(first), texel_row, row_weight[t], first_tap, 4 * std::size_t(n));
            }
            first_tap = false;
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
        resample_row<eight_bit>(column, across.texel.data(), across.weight.data(), across.footprint.taps, grain_row,
                                width);
        add_weighted_grain(in, grain_row, weight, d, width);
        if (!direct) store_row(dst, y, z, d, width);
    });
}

}  // namespace

#define VELOTONE_GENERATOR_ARGUMENTS                                                                               \
    texture_argument("grain", generator::grain, Access::write), value_argument("clustered", generator::clustered), \
        value_argument("cluster_size", generator::cluster_size), value_argument("scale", generator::scale),        \
        value_argument("coloured", generator::coloured), value_argument("color", generator::color),                \
        value_argument("rotation", generator::rotation), value_argument("random", generator::random)
#define VELOTONE_RESAMPLER_ARGUMENTS                                                                          \
    texture_argument("source", resampler::source, Access::read),                                              \
        texture_argument("destination", resampler::destination, Access::write),                               \
        optional_texture_argument("grain", resampler::grain), value_argument("scale", resampler::scale),      \
        value_argument("amount", resampler::amount), value_argument("shadows", resampler::shadows),           \
        value_argument("midtones", resampler::midtones), value_argument("highlights", resampler::highlights), \
        optional_texture_argument("mask", resampler::mask)

VELOTONE_KERNEL(generator::kernel, generator_rows<false>, writes_own_rows_only, VELOTONE_GENERATOR_ARGUMENTS);
VELOTONE_KERNEL(generator::kernel_8bit, generator_rows<true>, no_flags, VELOTONE_GENERATOR_ARGUMENTS);
VELOTONE_KERNEL(resampler::kernel, resampler_rows<false>, reads_own_pixel_only, VELOTONE_RESAMPLER_ARGUMENTS);
VELOTONE_KERNEL(resampler::kernel_8bit, resampler_rows<true>, reads_own_pixel_only, VELOTONE_RESAMPLER_ARGUMENTS);

}  // namespace velotone::kernels::grain
