// Halation: light that crosses the emulsion, reflects off the film base and
// comes back into the red-sensitive (and, less, the green-sensitive) layer,
// drawing a warm halo around bright highlights.
#include "gpu/kernels/resampling.h"
#include "tone.h"

namespace velotone::kernels {
namespace {

// The share of a pixel that counts as highlight: w^4 with
// w = smoothstep(low, high, Y) of its luminance; the fourth power keeps the
// selection on the top of the range, so mid tones hardly count.
VELOTONE_ALWAYS_INLINE float highlight(const float* p, float low, float high) {
    const float w = smoothstep(low, high, luminance(p[0], p[1], p[2]));
    const float w2 = w * w;
    return w2 * w2;
}

// Highlight mask of the picture at the working size: each mask pixel is the
// area average of the source pixels it covers, then
//   m = smoothstep(low, high, Y)^4 in red, green and blue; alpha 1.
// 0 source (full size), 1 mask (working size), 2 float low, 3 float high.
void halation_mask_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = a.textures[0];
    const TextureView& dst = a.textures[1];
    if (!src.data || !dst.data) return;
    const float low = value<float>(a, 2), high = value<float>(a, 3);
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

// The light that the highlights send into the base: the colour weighted by
// how much of a highlight the pixel is,
//   e = rgb * smoothstep(low, high, Y)^4; alpha kept.
// 0 working picture, 1 emission (same size), 2 float low, 3 float high.
void halation_contrast_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = a.textures[0];
    const TextureView& dst = a.textures[1];
    const float low = value<float>(a, 2), high = value<float>(a, 3);
    const uint32_t width = columns(a, dst);
    float* row = thread_scratch(0, 4 * std::size_t(width));
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        load_row(src, y, z, row, width);
        for (uint32_t x = 0; x < width; ++x) {
            float* p = row + 4 * std::size_t(x);
            const float w = highlight(p, low, high);
            for (int c = 0; c < 3; ++c) p[c] *= w;
        }
        store_row(dst, y, z, row, width);
    });
}

// The share of the light scattered into the base that comes back into the
// emulsion.
constexpr float reflected_share = 0.25f;
// The part of it that reaches the green-sensitive layer.
constexpr float green_share = 0.45f;

struct LayerSettings {
    bool mask_view;
    float opacity, threshold, low, high, global_diffusion, envelope_power, blue_compensation;
};

// The envelope of the halo from the blurred, widened highlight mask n:
// rising smoothly from 0 to 1 at the threshold T, raised to the power p
// (smaller powers reach further out). The mask is blurred, so the envelope
// fades out with the distance from the highlights; mid tones, which hardly
// count in the mask, stay outside it.
VELOTONE_ALWAYS_INLINE float envelope(float n, float threshold, float power) {
    const float t = smoothstep(0.0f, threshold, n);
    return t > 0.0f ? std::pow(t, power) : 0.0f;
}

// Composes the halo at full size. With W the working picture, S the blurred
// emission and N the blurred, widened highlight mask, all sampled bilinear at
// the pixel, and E = W * smoothstep(low, high, Y(W))^4 the pixel's own
// emission (as the contrast pass makes it):
//   halo_r = max(S_r - E_r, 0) * envelope(N_r, T, p),
//   halo_g = g * max(S_g - E_g, 0) * envelope(N_g, T, p),
//   halo_b = blue_compensation * halo_g,
//   out = src + k * opacity * (1 + global_diffusion) * picture_mask * halo,
// k = 0.25 the share of the scattered light that the base sends back and
// g = 0.45 the part of it that reaches the green-sensitive layer, which lies
// further from the base than the red-sensitive one.
// Only light scattered in from brighter surroundings shows: a uniform area
// gains nothing (the stock's curve already holds its own halation), and the
// envelope keeps the halo to the surroundings of highlights whose mask
// reaches the threshold. The red halo is the widest (red is blurred with
// the larger radius), green is tighter, so highlights get an orange rim
// fading to red. The mask view shows the halo alone on black.
// 0 source, 1 destination, 2 working picture, 3 blurred emission,
// 4 blurred highlight mask, 5 bool mask view, 6 float opacity,
// 7 float threshold, 8 float low, 9 float high, 10 float global diffusion,
// 11 float envelope power 1 / (P - P_min + 1), 12 float blue compensation,
// 13 float power P, 14 picture mask (1 = picture, sampled bilinear).
void halation_layer_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = a.textures[0];
    const TextureView& dst = a.textures[1];
    const TextureView& working = a.textures[2];
    const TextureView& glow = a.textures[3];
    const TextureView& spread = a.textures[4];
    const TextureView& picture = a.textures[14];
    if (!working.data || !glow.data || !spread.data) return;
    const LayerSettings s{value<uint32_t>(a, 5) != 0, value<float>(a, 6), value<float>(a, 7),
                          value<float>(a, 8),          value<float>(a, 9), value<float>(a, 10),
                          value<float>(a, 11),         value<float>(a, 12)};
    const float gain = reflected_share * s.opacity * (1.0f + s.global_diffusion);
    const uint32_t width = columns(a, dst);
    const auto axes = [&](const TextureView& t) {
        return std::pair<const AxisTable*, const AxisTable*>{&cached_axis(Filter::bilinear, t.width, dst.width),
                                                             &cached_axis(Filter::bilinear, t.height, dst.height)};
    };
    const auto [working_across, working_down] = axes(working);
    const auto [glow_across, glow_down] = axes(glow);
    const auto [spread_across, spread_down] = axes(spread);
    const bool whole_picture = !picture.data || (picture.width == 1 && picture.height == 1);
    const float4 picture_constant = picture.data ? read_pixel(picture, 0, 0) : float4{1, 1, 1, 1};
    const auto [picture_across, picture_down] = whole_picture ? axes(working) : axes(picture);
    float* w_row = thread_scratch(1, 4 * std::size_t(width));
    float* s_row = thread_scratch(2, 4 * std::size_t(width));
    float* n_row = thread_scratch(3, 4 * std::size_t(width));
    float* m_row = thread_scratch(4, 4 * std::size_t(width));
    float* out = thread_scratch(0, 4 * std::size_t(width));
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        {
            RowScratch scratch(working.width);
            resample_row(working, *working_across, *working_down, y, 0, scratch, w_row, width);
        }
        {
            RowScratch scratch(glow.width);
            resample_row(glow, *glow_across, *glow_down, y, 0, scratch, s_row, width);
        }
        {
            RowScratch scratch(spread.width);
            resample_row(spread, *spread_across, *spread_down, y, 0, scratch, n_row, width);
        }
        if (!whole_picture) {
            RowScratch scratch(picture.width);
            resample_row(picture, *picture_across, *picture_down, y, 0, scratch, m_row, width);
        }
        load_row(src, y, z, out, width);
        for (uint32_t x = 0; x < width; ++x) {
            const std::size_t i = 4 * std::size_t(x);
            const float* w = w_row + i;
            const float* glow_p = s_row + i;
            const float* n = n_row + i;
            const float own = highlight(w, s.low, s.high);
            const float red = std::max(glow_p[0] - w[0] * own, 0.0f) * envelope(n[0], s.threshold, s.envelope_power);
            const float green = green_share * std::max(glow_p[1] - w[1] * own, 0.0f) *
                                envelope(n[1], s.threshold, s.envelope_power);
            const float halo[3] = {red, green, s.blue_compensation * green};
            const float* m = whole_picture ? &picture_constant.x : m_row + i;
            for (int c = 0; c < 3; ++c) {
                const float added = gain * m[c] * halo[c];
                out[i + c] = s.mask_view ? added : out[i + c] + added;
            }
        }
        store_row(dst, y, z, out, width);
    });
}

}  // namespace

VELOTONE_KERNEL("kernel_halation_mask", halation_mask_rows, no_flags, texture_argument("source", 0, Access::read),
                texture_argument("mask", 1, Access::write), buffer_argument("low", 2), buffer_argument("high", 3));
VELOTONE_KERNEL("kernel_halation_contrast", halation_contrast_rows, reads_own_pixel_only,
                texture_argument("working", 0, Access::read), texture_argument("emission", 1, Access::write),
                buffer_argument("low", 2), buffer_argument("high", 3));
VELOTONE_KERNEL("kernel_halation_layer", halation_layer_rows, reads_own_pixel_only,
                texture_argument("source", 0, Access::read), texture_argument("destination", 1, Access::write),
                texture_argument("working", 2, Access::read), texture_argument("emission", 3, Access::read),
                texture_argument("highlights", 4, Access::read), buffer_argument("mask_view", 5),
                buffer_argument("opacity", 6), buffer_argument("threshold", 7), buffer_argument("low", 8),
                buffer_argument("high", 9), buffer_argument("global_diffusion", 10),
                buffer_argument("envelope_power", 11), buffer_argument("blue_compensation", 12),
                buffer_argument("power", 13), texture_argument("picture_mask", 14, Access::read));

}  // namespace velotone::kernels
