// Halation: light that crosses the emulsion, reflects off the film base and
// comes back into the red-sensitive (and, less, the green-sensitive) layer,
// drawing a warm halo around bright highlights.
#include <vector>

#include "stages/optics/halation_kernel_arguments.h"
#include "support/arguments.h"
#include "support/float4.h"
#include "support/grid_rows.h"
#include "support/pixels.h"
#include "support/resampling.h"
#include "support/rows.h"
#include "support/scratch.h"
#include "support/tone.h"
#include "support/vector_clones.h"

namespace velotone::kernels {
namespace {

namespace halation = args::halation_kernel;

// The soft gate of the light that reaches the base: g = s^2 with
// s = smoothstep(low, high, Y) of the luminance of the encoded values, so
// the gate opens gently at `low` and is whole from `high` up; diffuse
// whites under `low` send nothing.
VELOTONE_ALWAYS_INLINE float highlight(const float* p, float low, float high) {
    const float s = smoothstep(low, high, luminance(p[0], p[1], p[2]));
    return s * s;
}

// Highlight mask of the picture at the working size: each mask pixel is the
// area average of the source pixels it covers, then
//   m = highlight(average) in red, green and blue; alpha 1.
// It marks where light scatters from; widened and blurred by the stage, it
// holds the core of the halo (halation_layer_rows).
// Arguments: stages/optics/halation_kernel_arguments.h (mask).
void halation_mask_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    namespace mask = halation::mask;
    const TextureView& src = texture(a, mask::source);
    const TextureView& dst = texture(a, mask::destination);
    const float low = value(a, mask::low), high = value(a, mask::high);
    const uint32_t width = columns(a, dst);
    const AxisTable& across = cached_axis(Filter::box, src.width, dst.width);
    const AxisTable& down = cached_axis(Filter::box, src.height, dst.height);
    RowScratch scratch(src.width);
    float* row = thread_scratch(0, 4 * std::size_t(width));
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        resample_row(src, across, down, y, source_layer(z, src, dst.depth), scratch, row, width);
        for (uint32_t x = 0; x < width; ++x) {
            float* p = row + 4 * std::size_t(x);
            const float m = highlight(p, low, high);
            p[0] = p[1] = p[2] = m;
            p[3] = 1.0f;
        }
        store_row(dst, y, z, row, width);
    });
}

// The emission is kept at this fraction of its light between the contrast
// pass and the layer pass: the blurs' plane encodings cut the first two
// channels at a few units of light (3.35 and 2.35 in the second blur), and
// at this scale only lights beyond about 6800 times the display's white
// (encoded 55) reach the cut, so brighter lights give brighter halos.
constexpr float emission_scale = 1.0f / 2048.0f;

// The light a channel sends into the base: its linear light L up to the
// knee K = 8, K sqrt(L / K) above (the base scatters the light of very
// bright sources ever less strongly), so that a brighter light still
// spreads its halo further but within the blurs' round body.
constexpr float emission_knee = 8.0f;
VELOTONE_ALWAYS_INLINE float emitted(float light) {
    return light <= emission_knee ? light : emission_knee * std::sqrt(light / emission_knee);
}

// The emission of `count` RGBA pixels (halation_contrast_rows), in runs of
// plain arrays so that the arithmetic vectorises.
VELOTONE_UNFUSED_VECTOR_CLONES void emission_row(const float* __restrict in, float* __restrict out, uint32_t count,
                                                 float low, float high) {
    constexpr uint32_t run = 256;
    float share[run];
    for (uint32_t first = 0; first < count; first += run) {
        const uint32_t n = std::min(run, count - first);
        const float* p = in + 4 * std::size_t(first);
        float* o = out + 4 * std::size_t(first);
        for (uint32_t x = 0; x < n; ++x) share[x] = emission_scale * highlight(p + 4 * x, low, high);
        for (uint32_t x = 0; x < n; ++x) {
            o[4 * x] = emitted(chain_to_linear(p[4 * x])) * share[x];
            o[4 * x + 1] = emitted(chain_to_linear(p[4 * x + 1])) * share[x];
            o[4 * x + 2] = emitted(chain_to_linear(p[4 * x + 2])) * share[x];
            o[4 * x + 3] = p[4 * x + 3];
        }
    }
}

// The light that the highlights send into the base: the linear light of
// the pixel through the soft gate,
//   e = s L(rgb) * highlight(Y); alpha kept,
// with L the chain's encoded values decoded to linear light, Y the
// luminance of the encoded values (the limits are on that scale) and
// s = 1 / 2048 (emission_scale).
// Arguments: stages/optics/halation_kernel_arguments.h (contrast).
void halation_contrast_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    namespace contrast = halation::contrast;
    const TextureView& src = texture(a, contrast::source);
    const TextureView& dst = texture(a, contrast::destination);
    const float low = value(a, contrast::low), high = value(a, contrast::high);
    map_rows(a, src, dst, begin, end,
             [&](const float* s, float* out, uint32_t n, uint32_t, uint32_t) { emission_row(s, out, n, low, high); });
}

// The share of the emitted light that the base sends back into the
// emulsion as halo, at full opacity.
constexpr float reflected_share = 0.0045f;
// The part of it that reaches the green-sensitive layer, which lies
// further from the base: a red-orange halo, never yellow.
constexpr float green_share = 0.13f;
// The most of the red halo's light the green one takes.
constexpr float green_ceiling = 0.2f;
// How much of its linear light the mask view shows the highlight mask with,
// a dim grey under the halo.
constexpr float mask_key = 0.1f;

struct LayerSettings {
    bool mask_view;
    float opacity, threshold, low, high, global_diffusion, tail_share, blue_compensation, power;
};

// The light scattered in beyond the pixel's own, max(S - E, 0), less the
// rounding of the blur (a uniform area's S equals its E to about 1e-7).
VELOTONE_ALWAYS_INLINE float scattered_in(float scattered, float own) {
    return std::max(scattered - own - 1e-5f * std::fabs(own) - 1e-7f, 0.0f);
}

// The halo of one working row, in linear light: with W the working picture,
// S the blurred emission, E = s L(W) * highlight(Y(W)) the pixel's own
// emission (as the contrast pass makes it, s its scale) and M the widened,
// blurred highlight mask:
//   core = t + (1 - t) M_r,  t = 1 / (P - lowest P + 1),
//   halo_r = k / s * core * max(S_r - E_r, 0),
//   halo_g = k / s * core * min(g max(S_g - E_g, 0), 0.2 max(S_r - E_r, 0)),
//   halo_b = blue_compensation * halo_g,
// k = 0.0045 * opacity * (1 + global_diffusion) * 2^P, the share of the
// light the base sends back, and g = 0.13 the part of it that reaches the
// green-sensitive layer, at most a fifth of the red's (red-orange, never
// yellow). Near the highlights (inside the mask) the halo has
// its whole strength, beyond it the share t: a bright core that fades into
// a long, faint tail, the stronger the amplification the more distinct the
// core. The halo grows with the light around the pixel, so a brighter light
// gives a stronger halo that stays visible further out. The fourth float
// of each pixel carries M_r for the mask view.
VELOTONE_VECTOR_CLONES void halo_row(const float* __restrict w, const float* __restrict glow,
                                     const float* __restrict mask, float* __restrict halo, uint32_t count,
                                     const LayerSettings& s) {
    const float gain = reflected_share * s.opacity * (1.0f + s.global_diffusion) * fast_exp2(s.power) / emission_scale;
    // In runs of plain arrays, so that the arithmetic vectorises.
    constexpr uint32_t run = 256;
    float red[run], green[run], own[run], core[run];
    for (uint32_t first = 0; first < count; first += run) {
        const uint32_t n = std::min(run, count - first);
        const float* wp = w + 4 * std::size_t(first);
        const float* gp = glow + 4 * std::size_t(first);
        const float* mp = mask + 4 * std::size_t(first);
        for (uint32_t x = 0; x < n; ++x) own[x] = emission_scale * highlight(wp + 4 * x, s.low, s.high);
        for (uint32_t x = 0; x < n; ++x) core[x] = gain * (s.tail_share + (1.0f - s.tail_share) * saturate(mp[4 * x]));
        for (uint32_t x = 0; x < n; ++x) red[x] = scattered_in(gp[4 * x], emitted(chain_to_linear(wp[4 * x])) * own[x]);
        for (uint32_t x = 0; x < n; ++x)
            green[x] = green_share * scattered_in(gp[4 * x + 1], emitted(chain_to_linear(wp[4 * x + 1])) * own[x]);
        float* h = halo + 4 * std::size_t(first);
        for (uint32_t x = 0; x < n; ++x) {
            h[4 * x] = core[x] * red[x];
            const float g = std::min(green[x], green_ceiling * red[x]);
            h[4 * x + 1] = core[x] * g;
            h[4 * x + 2] = core[x] * s.blue_compensation * g;
            h[4 * x + 3] = saturate(mp[4 * x]);
        }
    }
}

// Working rows of the halo, the last two computed kept per band (output rows
// in order use each working row about twice).
class HaloRows {
public:
    HaloRows(const TextureView& working, const TextureView& glow, const TextureView& mask, const LayerSettings& s)
        : working_(working),
          glow_(glow),
          mask_(mask),
          settings_(s),
          width_(working.width),
          buffers_(5 * 4 * std::size_t(width_)) {}

    const float* row(int index) {
        for (int k = 0; k < 2; ++k)
            if (index_[k] == index) return buffer(k);
        const int k = next_;
        next_ ^= 1;
        const float* w = float_row(working_, index, 0, buffer(2), width_);
        const float* glow = float_row(glow_, index, 0, buffer(3), width_);
        const float* mask = float_row(mask_, index, 0, buffer(4), width_);
        halo_row(w, glow, mask, buffer(k), width_, settings_);
        index_[k] = index;
        return buffer(k);
    }

private:
    // Buffers 0 and 1 hold the two kept rows, 2 to 4 the rows read.
    float* buffer(int k) { return buffers_.data() + std::size_t(k) * 4 * width_; }

    const TextureView &working_, &glow_, &mask_;
    const LayerSettings& settings_;
    uint32_t width_;
    std::vector<float> buffers_;
    int index_[2] = {-1, -1};
    int next_ = 0;
};

// out = encode(L + roll_in(a into L)), L = decode(in), over n <= 64 RGBA
// pixels, alpha in's (out = in where a is 0): the colour channels taken
// apart into plain arrays (`scratch`, 12 x 64 floats) so that the decoding,
// the roll-in and the encoding run on whole vectors, not on alpha.
VELOTONE_ALWAYS_INLINE void rolled_in_run(const float* __restrict in, const float* __restrict a,
                                          float* __restrict scratch, float* __restrict out, std::size_t n,
                                          float knee_share) {
    constexpr std::size_t most = 64;
    float* v[3] = {scratch, scratch + most, scratch + 2 * most};
    float* l[3] = {scratch + 3 * most, scratch + 4 * most, scratch + 5 * most};
    float* added[3] = {scratch + 6 * most, scratch + 7 * most, scratch + 8 * most};
    float* lit[3] = {scratch + 9 * most, scratch + 10 * most, scratch + 11 * most};
    for (std::size_t x = 0; x < n; ++x)
        for (int c = 0; c < 3; ++c) v[c][x] = in[4 * x + c], added[c][x] = a[4 * x + c];
    for (int c = 0; c < 3; ++c)
        for (std::size_t x = 0; x < n; ++x) l[c][x] = chain_to_linear(v[c][x]);
    for (std::size_t x = 0; x < n; ++x) {
        const float p[3] = {l[0][x], l[1][x], l[2][x]};
        float rolled[3] = {added[0][x], added[1][x], added[2][x]};
        roll_in(rolled, p, knee_share);
        for (int c = 0; c < 3; ++c) added[c][x] = rolled[c];
    }
    for (int c = 0; c < 3; ++c)
        for (std::size_t x = 0; x < n; ++x) lit[c][x] = lit_value(v[c][x], l[c][x], added[c][x]);
    for (std::size_t x = 0; x < n; ++x) {
        for (int c = 0; c < 3; ++c) out[4 * x + c] = lit[c][x];
        out[4 * x + 3] = in[4 * x + 3];
    }
}

// One destination row: a = picture mask * (the halo row enlarged along x),
// linear light, rolled into the picture (roll_in, its knee a quarter of the
// threshold into the headroom), then
// out = encode(decode(in) + a) where a is positive (in elsewhere); in the
// mask view out = encode(a + 0.1 M) alone on black, M the highlight mask
// enlarged alike (the fourth float of the halo rows). Alpha in's. `mask`
// is null for a constant picture mask.
VELOTONE_VECTOR_CLONES void add_halo(const float* __restrict halo, const AxisTable& across,
                                     const float* __restrict mask, float4 constant, const LayerSettings& s,
                                     float* __restrict added, float* __restrict run_scratch, const float* __restrict in,
                                     float* __restrict out, uint32_t width) {
    using Lanes = float __attribute__((vector_size(16)));
    const auto lanes = [](const float* p) {
        Lanes v;
        std::memcpy(&v, p, sizeof(v));
        return v;
    };
    const Lanes fixed_mask = Lanes{constant.x, constant.y, constant.z, 1.0f};
    for (uint32_t x = 0; x < width; ++x) {
        const int* at = &across.index[std::size_t(x) * across.taps];
        const float* weight = &across.weight[std::size_t(x) * across.taps];
        Lanes sum = lanes(halo + 4 * std::size_t(at[0])) * weight[0];
        for (int k = 1; k < across.taps; ++k) sum += lanes(halo + 4 * std::size_t(at[k])) * weight[k];
        sum *= mask ? lanes(mask + 4 * std::size_t(x)) * Lanes{1.0f, 1.0f, 1.0f, 0.0f} + Lanes{0, 0, 0, 1} : fixed_mask;
        std::memcpy(added + 4 * std::size_t(x), &sum, sizeof(sum));
    }
    if (s.mask_view) {
        for (uint32_t x = 0; x < width; ++x) {
            float* a = added + 4 * std::size_t(x);
            const float key = mask_key * a[3];
            for (int c = 0; c < 3; ++c) a[c] += key;
        }
        show_linear_light(added, in, out, width);
        return;
    }
    // In runs, so that a run the halo does not reach is copied as it is,
    // undecoded (far from the highlights most of a picture is).
    constexpr uint32_t run = 64;
    for (uint32_t first = 0; first < width; first += run) {
        const std::size_t n = std::min(run, width - first), at = 4 * std::size_t(first);
        float* a = added + at;
        bool reached = false;
        for (std::size_t x = 0; x < n; ++x)
            reached |= (a[4 * x] != 0.0f) | (a[4 * x + 1] != 0.0f) | (a[4 * x + 2] != 0.0f);
        if (!reached) {
            std::memcpy(out + at, in + at, 4 * n * sizeof(float));
            continue;
        }
        rolled_in_run(in + at, a, run_scratch, out + at, n, 0.25f * s.threshold);
    }
}

// Composes the halo (halo_row) with the picture at full size: the halo of
// the working rows, enlarged bilinear to the pixel, is rolled into the
// picture's linear light (roll_in) where the picture mask (1 = picture,
// sampled bilinear) lets it:
//   out = encode(decode(src) + roll_in(picture_mask * halo)).
// Only light scattered in from brighter surroundings shows: a uniform area
// gains nothing (the stock's curve already holds its own halation), and
// only highlights (above the limiter `low`) emit, so mid tones and diffuse
// whites keep their edges clean. The red halo is the widest (red is blurred
// with the larger radius), green is tighter and much weaker, so highlights
// get a red-orange rim fading to red. The mask view shows the halo alone on
// black over the highlight mask in dim grey.
// Arguments: stages/optics/halation_kernel_arguments.h (layer).
void halation_layer_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    namespace layer = halation::layer;
    const TextureView& src = texture(a, layer::source);
    const TextureView& dst = texture(a, layer::destination);
    const TextureView& working = texture(a, layer::working);
    const TextureView& glow = texture(a, layer::emission);
    const TextureView& highlights = texture(a, layer::highlight_mask);
    const TextureView& picture = texture(a, layer::picture_mask);
    const auto same_size = [&](const TextureView& t) {
        return t.data && t.width == working.width && t.height == working.height;
    };
    if (!working.data || !same_size(glow) || !same_size(highlights)) return;
    const LayerSettings s{value(a, layer::mask_view) != 0, value(a, layer::opacity),
                          value(a, layer::threshold),      value(a, layer::low),
                          value(a, layer::high),           value(a, layer::global_diffusion),
                          value(a, layer::tail_share),     value(a, layer::blue_compensation),
                          value(a, layer::power)};
    const uint32_t width = columns(a, dst);
    const AxisTable& across = cached_axis(Filter::bilinear, working.width, dst.width);
    const AxisTable& down = cached_axis(Filter::bilinear, working.height, dst.height);
    const bool whole_picture = !picture.data || (picture.width == 1 && picture.height == 1);
    const float4 picture_constant = picture.data ? read_pixel(picture, 0, 0) : float4{1, 1, 1, 1};
    HaloRows halo(working, glow, highlights, s);
    // Scratch slots 6 and 7 belong to the resampling of the picture mask.
    float* vertical = thread_scratch(1, 4 * std::size_t(working.width));
    float* mask_row = thread_scratch(2, 4 * std::size_t(width));
    float* added = thread_scratch(3, 4 * std::size_t(width));
    float* in = thread_scratch(0, 4 * std::size_t(width));
    float* out = thread_scratch(4, 4 * std::size_t(width));
    float* run_scratch = thread_scratch(5, 12 * 64);
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        const int* rows = &down.index[std::size_t(y) * down.taps];
        const float* weights = &down.weight[std::size_t(y) * down.taps];
        std::fill(vertical, vertical + 4 * std::size_t(working.width), 0.0f);
        for (int k = 0; k < down.taps; ++k)
            if (weights[k] != 0.0f)
                multiply_add(vertical, halo.row(rows[k]), weights[k], 4 * std::size_t(working.width));
        if (!whole_picture) {
            RowScratch scratch(picture.width);
            resample_row(picture, cached_axis(Filter::bilinear, picture.width, dst.width),
                         cached_axis(Filter::bilinear, picture.height, dst.height), y, 0, scratch, mask_row, width);
        }
        add_halo(vertical, across, whole_picture ? nullptr : mask_row, picture_constant, s, added, run_scratch,
                 float_row(src, y, z, in, width), out, width);
        store_row(dst, y, z, out, width);
    });
}

}  // namespace

VELOTONE_KERNEL(halation::mask::kernel, halation_mask_rows, writes_own_rows_only,
                texture_argument("source", halation::mask::source, Access::read),
                texture_argument("mask", halation::mask::destination, Access::write),
                value_argument("low", halation::mask::low), value_argument("high", halation::mask::high));
VELOTONE_KERNEL(halation::contrast::kernel, halation_contrast_rows, reads_own_pixel_only,
                texture_argument("working", halation::contrast::source, Access::read),
                texture_argument("emission", halation::contrast::destination, Access::write),
                value_argument("low", halation::contrast::low), value_argument("high", halation::contrast::high));
VELOTONE_KERNEL(halation::layer::kernel, halation_layer_rows, reads_own_pixel_only | writes_own_rows_only,
                texture_argument("source", halation::layer::source, Access::read),
                texture_argument("destination", halation::layer::destination, Access::write),
                texture_argument("working", halation::layer::working, Access::read),
                texture_argument("emission", halation::layer::emission, Access::read),
                texture_argument("highlight_mask", halation::layer::highlight_mask, Access::read),
                value_argument("mask_view", halation::layer::mask_view),
                value_argument("opacity", halation::layer::opacity),
                value_argument("threshold", halation::layer::threshold), value_argument("low", halation::layer::low),
                value_argument("high", halation::layer::high),
                value_argument("global_diffusion", halation::layer::global_diffusion),
                value_argument("tail_share", halation::layer::tail_share),
                value_argument("blue_compensation", halation::layer::blue_compensation),
                value_argument("power", halation::layer::power),
                optional_texture_argument("picture_mask", halation::layer::picture_mask));

}  // namespace velotone::kernels
