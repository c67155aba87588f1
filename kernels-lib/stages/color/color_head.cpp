// The colour head kernel: subtractive filtration and split toning.
#include <vector>

#include "stages/color/color_head_arguments.h"
#include "support/arguments.h"
#include "support/color_math.h"
#include "support/grid_rows.h"
#include "support/pixels.h"
#include "support/rows.h"
#include "support/sampling.h"
#include "support/scratch.h"

namespace velotone::kernels::color {
namespace {

namespace ch = args::color_head;

// Density (log10) of a full-scale filtration or toning setting: one stop.
constexpr float density_per_unit = 0.30103f;

struct Head {
    float cyan, magenta, yellow;  // filtration of red, green and blue
    float preserve_exposure;
    float shadows, midtones, highlights;  // warm (+) or cool (-) toning
    float opacity;
    bool preserve_density;
};

// Where each pixel centre of a row of `width` falls on the mask's rows: the
// two columns (in floats of an RGBA row) and the fraction between them, as
// sample_bilinear finds them.
struct MaskColumns {
    std::vector<uint32_t> left, right;
    std::vector<float> fraction;

    void find(uint32_t width, uint32_t mask_width) {
        left.resize(width);
        right.resize(width);
        fraction.resize(width);
        for (uint32_t x = 0; x < width; ++x) {
            const float fx = pixel_centre(x, width) * float(mask_width) - 0.5f;
            const float x0f = std::floor(fx);
            fraction[x] = fx - x0f;
            left[x] = 4 * clamp_coordinate(int64_t(x0f), mask_width);
            right[x] = 4 * clamp_coordinate(int64_t(x0f) + 1, mask_width);
        }
    }
};

// The picture mask's value at a row's pixels (its red channel; 1 inside the
// picture), into `out`; all ones without a mask. The mask is sampled
// bilinearly at the pixel centres with the arithmetic of sample_bilinear,
// from its two rows about the row, read once into `rows` (8 mask.width
// floats).
__attribute__((noinline)) void mask_row(const TextureView& mask, uint32_t y, uint32_t height, uint32_t width,
                                        const MaskColumns& columns, float* out, float* rows) {
    if (!mask.data || (mask.width == 1 && mask.height == 1)) {
        const float m = mask.data ? read_pixel(mask, 0, 0).x : 1.0f;
        std::fill(out, out + width, m);
        return;
    }
    const float fy = pixel_centre(y, height) * float(mask.height) - 0.5f;
    const float y0f = std::floor(fy);
    const float ay = fy - y0f;
    float* top = rows;
    float* bottom = rows + 4 * std::size_t(mask.width);
    load_row(mask, int64_t(y0f), 0, top, mask.width);
    load_row(mask, int64_t(y0f) + 1, 0, bottom, mask.width);
    const uint32_t* left = columns.left.data();
    const uint32_t* right = columns.right.data();
    const float* fraction = columns.fraction.data();
    for (uint32_t x = 0; x < width; ++x) {
        const float ax = fraction[x];
        const float upper = top[left[x]] + (top[right[x]] - top[left[x]]) * ax;
        const float lower = bottom[left[x]] + (bottom[right[x]] - bottom[left[x]]) * ax;
        out[x] = upper + (lower - upper) * ay;
    }
}

VELOTONE_COLOR_INLINE void filter(const Planes& p, const float* __restrict mask, const Head h) {
    float* __restrict r = p.r;
    float* __restrict g = p.g;
    float* __restrict b = p.b;
    const float to_encoded = -log2_10 / encoding_gamma;
    const float cyan = h.cyan, magenta = h.magenta, yellow = h.yellow, preserve = h.preserve_exposure;
    const float shadows = h.shadows, midtones = h.midtones, highlights = h.highlights, opacity = h.opacity;
    const float dense = h.preserve_density ? 1.0f : 0.0f;
    for (uint32_t i = 0; i < p.count; ++i) {
        const float y = luminance(r[i], g[i], b[i]);
        const float l = y > 0.0f ? (y < 1.0f ? y : 1.0f) : 0.0f;
        const float tone = (1.0f - l) * (1.0f - l) * shadows + 2.0f * l * (1.0f - l) * midtones + l * l * highlights;
        const float dr = cyan - 0.5f * tone, dg = magenta, db = yellow + 0.5f * tone;
        const float neutral = luminance(dr, dg, db) * preserve;
        // 1 without density preservation, 4 l (1 - l) with it.
        const float weight = (1.0f + dense * (4.0f * l * (1.0f - l) - 1.0f)) * to_encoded;
        const float k = opacity * mask[i];
        r[i] += k * (r[i] * fast_exp2((dr - neutral) * weight) - r[i]);
        g[i] += k * (g[i] * fast_exp2((dg - neutral) * weight) - g[i]);
        b[i] += k * (b[i] * fast_exp2((db - neutral) * weight) - b[i]);
    }
}

// Without toning or density preservation the filtration is one scale per
// channel.
VELOTONE_COLOR_INLINE void scale(const Planes& p, const float* __restrict mask, const Head& h) {
    const float to_encoded = -log2_10 / encoding_gamma;
    const float neutral = luminance(h.cyan, h.magenta, h.yellow) * h.preserve_exposure;
    const float fr = std::exp2((h.cyan - neutral) * to_encoded) - 1.0f;
    const float fg = std::exp2((h.magenta - neutral) * to_encoded) - 1.0f;
    const float fb = std::exp2((h.yellow - neutral) * to_encoded) - 1.0f;
    float* __restrict r = p.r;
    float* __restrict g = p.g;
    float* __restrict b = p.b;
    for (uint32_t i = 0; i < p.count; ++i) {
        const float k = h.opacity * mask[i];
        r[i] += k * fr * r[i];
        g[i] += k * fg * g[i];
        b[i] += k * fb * b[i];
    }
}

// In density D = -log10 L of linear light, per channel (red, green, blue),
// with l the luma of the encoded picture clamped to [0, 1]:
//   filtration  d = 0.30103 g (cyan, magenta, yellow)   (g: the gain)
//   toning      t = (1-l)^2 S + 2 l (1-l) M + l^2 H;   d_red -= t/2,
//               d_blue += t/2 (positive t warms, negative cools)
//   exposure    d -= p Y(d)       (p: preserve exposure, Y the Rec.709
//               weights: the neutral part of the filtration)
//   density     d *= 4 l (1-l) in the preserve density mode, so black and
//               white stay neutral
//   L' = L 10^-d, i.e. v' = v 10^(-d / 2.2) on the encoded values
//   v_out = v + opacity mask (v' - v)
// mask: the picture mask's red channel at the pixel (1 inside the picture);
// without a mask the whole frame. Zero settings are the identity. Alpha
// unchanged.
// Arguments: stages/color/color_head_arguments.h.
void color_head_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const float gain = value(a, ch::gain) * density_per_unit;
    const Head h{value(a, ch::cyan) * gain,
                 value(a, ch::magenta) * gain,
                 value(a, ch::yellow) * gain,
                 value(a, ch::preserve_exposure),
                 value(a, ch::shadows) * density_per_unit,
                 value(a, ch::midtones) * density_per_unit,
                 value(a, ch::highlights) * density_per_unit,
                 value(a, ch::opacity),
                 value(a, ch::mode) == ch::preserve_density_mode};
    const bool constant = !h.preserve_density && h.shadows == 0.0f && h.midtones == 0.0f && h.highlights == 0.0f;
    const bool unfiltered = h.cyan == 0.0f && h.magenta == 0.0f && h.yellow == 0.0f;
    if (h.opacity == 0.0f || (unfiltered && h.shadows == 0.0f && h.midtones == 0.0f && h.highlights == 0.0f))
        return copy_rows(a, begin, end);
    const TextureView& mask = texture(a, ch::mask);
    const TextureView& dst = texture(a, ch::destination);
    float* mask_values = thread_scratch(2, columns(a, dst));
    float* mask_rows = thread_scratch(3, 8 * std::size_t(mask.width));
    thread_local MaskColumns mask_columns;
    if (mask.data) mask_columns.find(columns(a, dst), mask.width);
    transform_rows(a, begin, end, [&](const Planes& p, uint32_t y, uint32_t) VELOTONE_INLINE_LAMBDA {
        mask_row(mask, y, dst.height, p.count, mask_columns, mask_values, mask_rows);
        if (constant)
            scale(p, mask_values, h);
        else
            filter(p, mask_values, h);
    });
}

}  // namespace

VELOTONE_KERNEL(ch::kernel, color_head_rows, reads_own_pixel_only, texture_argument("source", ch::source, Access::read),
                texture_argument("destination", ch::destination, Access::write),
                optional_texture_argument("mask", ch::mask), value_argument("yellow", ch::yellow),
                value_argument("magenta", ch::magenta), value_argument("cyan", ch::cyan),
                value_argument("gain", ch::gain), value_argument("preserve_exposure", ch::preserve_exposure),
                value_argument("shadows", ch::shadows), value_argument("midtones", ch::midtones),
                value_argument("highlights", ch::highlights), value_argument("opacity", ch::opacity),
                value_argument("mode", ch::mode));

}  // namespace velotone::kernels::color
