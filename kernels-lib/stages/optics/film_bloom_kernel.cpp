// Bloom: the glow that bright light spreads into its surroundings.
#include <vector>

#include "stages/optics/film_bloom_kernel_arguments.h"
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

namespace mask_blender = args::film_bloom_kernel::mask_blender;
namespace blender = args::film_bloom_kernel::blender;

// How much of their light the edges hold back.
constexpr float edge_hold = 0.6f;

// The lights held back along the picture's edges:
//   out = lights * (1 - h e),  h = 0.6,
// e the edge mask (0 to 1), so thin bright edges and the rims of lights
// spread less than their open areas, while small lights, which are all
// rim, keep enough of their light to glow.
// Arguments: stages/optics/film_bloom_kernel_arguments.h (mask_blender).
void glow_mask_blender_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& edges = texture(a, mask_blender::edges);
    const TextureView& lights = texture(a, mask_blender::source);
    const TextureView& masked = texture(a, mask_blender::destination);
    float* edge_row = thread_scratch(2, 4 * std::size_t(columns(a, masked)));
    map_rows(a, lights, masked, begin, end, [&](const float* s, float* out, uint32_t n, uint32_t y, uint32_t z) {
        const float* e = float_row(edges, y, z, edge_row, n);
        for (uint32_t x = 0; x < 4 * n; ++x)
            out[x] = (x & 3) == 3 ? s[x] : s[x] * (edges.data ? 1.0f - edge_hold * saturate(e[x]) : 1.0f);
    });
}

struct BlenderSettings {
    bool mask_view;
    float lights_level, impact, saturation;
};

// The glow of one working row ready to be enlarged, four floats a pixel:
// impact * g in red, green and blue, with g = Y(G) + (G - Y(G)) * saturation
// the glow G at the given saturation, and saturate(Y(L)) of the lights L.
VELOTONE_VECTOR_CLONES void glow_row(const float* __restrict glow, const float* __restrict lights,
                                     float* __restrict packed, uint32_t n, float impact, float saturation) {
    for (uint32_t x = 0; x < n; ++x) {
        const float* g = glow + 4 * std::size_t(x);
        const float* l = lights + 4 * std::size_t(x);
        const float grey = luminance(g[0], g[1], g[2]);
        float* p = packed + 4 * std::size_t(x);
        p[0] = impact * std::max(grey + (g[0] - grey) * saturation, 0.0f);
        p[1] = impact * std::max(grey + (g[1] - grey) * saturation, 0.0f);
        p[2] = impact * std::max(grey + (g[2] - grey) * saturation, 0.0f);
        p[3] = saturate(luminance(l[0], l[1], l[2]));
    }
}

// Working rows of glow_row, the last two kept per band (output rows in
// order use each working row about twice).
class GlowRows {
public:
    GlowRows(const TextureView& glow, const TextureView& lights, const BlenderSettings& s)
        : glow_(glow), lights_(lights), settings_(s), width_(glow.width), buffers_(4 * 4 * std::size_t(width_)) {}

    const float* row(int index) {
        for (int k = 0; k < 2; ++k)
            if (index_[k] == index) return buffer(k);
        const int k = next_;
        next_ ^= 1;
        glow_row(float_row(glow_, index, 0, buffer(2), width_), float_row(lights_, index, 0, buffer(3), width_),
                 buffer(k), width_, settings_.impact, settings_.saturation);
        index_[k] = index;
        return buffer(k);
    }

private:
    // Buffers 0 and 1 hold the two kept rows, 2 and 3 the rows read.
    float* buffer(int k) { return buffers_.data() + std::size_t(k) * 4 * width_; }

    const TextureView &glow_, &lights_;
    const BlenderSettings& settings_;
    uint32_t width_;
    std::vector<float> buffers_;
    int index_[2] = {-1, -1};
    int next_ = 0;
};

// One destination row: with q the packed glow row enlarged along x (its
// last float the lights' level), P the picture and M the picture mask,
//   bloom = roll_in(M * q_rgb) into decode(P), its knee at
//           (0.75 - 0.5 * level * min(q_l, max(decode(P)))) of the headroom
// (the lights' level counts only as far as the pixel itself is bright, so
// the knee stays put over the dark surroundings of a light and its glow
// falls off there without a ring),
//   out = encode(decode(P) + bloom) where the bloom is positive (P
//   elsewhere), or encode(bloom) alone in the mask view; alpha P's. `in`
//   holds P.
VELOTONE_VECTOR_CLONES void add_bloom(const float* __restrict packed, const AxisTable& across,
                                      const float* __restrict mask, float4 constant, const BlenderSettings& s,
                                      float* __restrict added, float* __restrict light, const float* __restrict in,
                                      float* __restrict out, uint32_t width) {
    for (std::size_t i = 0; i < 4 * std::size_t(width); ++i) light[i] = chain_to_linear(in[i]);
    for (uint32_t x = 0; x < width; ++x) {
        const int* at = &across.index[std::size_t(x) * across.taps];
        const float* weight = &across.weight[std::size_t(x) * across.taps];
        float q[4] = {0, 0, 0, 0};
        for (int k = 0; k < across.taps; ++k)
            for (int c = 0; c < 4; ++c) q[c] += weight[k] * packed[4 * std::size_t(at[k]) + c];
        const float* m = mask ? mask + 4 * std::size_t(x) : &constant.x;
        float* a = added + 4 * std::size_t(x);
        for (int c = 0; c < 3; ++c) a[c] = m[c] * q[c];
        a[3] = 0.0f;
        const float* p = light + 4 * std::size_t(x);
        const float lit = std::min(q[3], saturate(std::max({p[0], p[1], p[2]})));
        roll_in(a, p, 0.75f - 0.5f * s.lights_level * lit);
    }
    if (s.mask_view)
        show_linear_light(added, in, out, width);
    else
        add_to_decoded_light(added, light, in, out, width);
}

// Composes the bloom with the full-size picture. With G the glow and L the
// lights at the working size (linear light) and P the picture,
//   g = Y(G) + (G - Y(G)) * saturation,
//   bloom = roll_in(M * impact * g) into decode(P),
//   out = encode(decode(P) + bloom),  M the picture mask (1 = picture,
//   bilinear),
// alpha kept: the glow lies on the highlights and fades into their
// surroundings; rolled into the picture it rises towards white without
// passing it, earlier on the lights themselves (where the picture is
// bright) the higher the lights-mask level ("Save Lights"), so they keep
// their detail. The glow and the lights' level are enlarged bilinear from
// the working size. The mask view shows the bloom alone on black.
// Arguments: stages/optics/film_bloom_kernel_arguments.h (blender).
void glow_blender_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& glow = texture(a, blender::source);
    const TextureView& dst = texture(a, blender::destination);
    const TextureView& src = texture(a, blender::picture);
    const TextureView& lights = texture(a, blender::lights);
    const TextureView& picture = texture(a, blender::picture_mask);
    if (!glow.data || !dst.data || !lights.data || lights.width != glow.width || lights.height != glow.height) return;
    const BlenderSettings s{value(a, blender::mask_view) != 0, value(a, blender::lights_mask_level),
                            value(a, blender::impact), value(a, blender::saturation)};
    const uint32_t width = columns(a, dst);
    const AxisTable& across = cached_axis(Filter::bilinear, glow.width, dst.width);
    const AxisTable& down = cached_axis(Filter::bilinear, glow.height, dst.height);
    const bool whole_picture = !picture.data || (picture.width == 1 && picture.height == 1);
    const float4 picture_constant = picture.data ? read_pixel(picture, 0, 0) : float4{1, 1, 1, 1};
    GlowRows rows(glow, lights, s);
    float* vertical = thread_scratch(2, 4 * std::size_t(glow.width));
    float* mask_row = thread_scratch(4, 4 * std::size_t(width));
    float* added = thread_scratch(1, 4 * std::size_t(width));
    float* in = thread_scratch(0, 4 * std::size_t(width));
    float* out = thread_scratch(3, 4 * std::size_t(width));
    float* light = thread_scratch(5, 4 * std::size_t(width));
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        const int* index = &down.index[std::size_t(y) * down.taps];
        const float* weights = &down.weight[std::size_t(y) * down.taps];
        std::fill(vertical, vertical + 4 * std::size_t(glow.width), 0.0f);
        for (int k = 0; k < down.taps; ++k)
            if (weights[k] != 0.0f) multiply_add(vertical, rows.row(index[k]), weights[k], 4 * std::size_t(glow.width));
        if (!whole_picture) {
            RowScratch scratch(picture.width);
            resample_row(picture, cached_axis(Filter::bilinear, picture.width, dst.width),
                         cached_axis(Filter::bilinear, picture.height, dst.height), y, 0, scratch, mask_row, width);
        }
        add_bloom(vertical, across, whole_picture ? nullptr : mask_row, picture_constant, s, added, light,
                  float_row(src, y, z, in, width), out, width);
        store_row(dst, y, z, out, width);
    });
}

}  // namespace

VELOTONE_KERNEL(mask_blender::kernel, glow_mask_blender_rows, reads_own_pixel_only,
                texture_argument("lights", mask_blender::source, Access::read),
                texture_argument("masked", mask_blender::destination, Access::write),
                optional_texture_argument("edges", mask_blender::edges));
VELOTONE_KERNEL(blender::kernel, glow_blender_rows, reads_own_pixel_only | writes_own_rows_only,
                texture_argument("glow", blender::source, Access::read),
                texture_argument("destination", blender::destination, Access::write),
                texture_argument("picture", blender::picture, Access::read),
                texture_argument("lights", blender::lights, Access::read),
                value_argument("mask_view", blender::mask_view),
                value_argument("lights_mask_level", blender::lights_mask_level),
                value_argument("impact", blender::impact), value_argument("saturation", blender::saturation),
                optional_texture_argument("picture_mask", blender::picture_mask));

}  // namespace velotone::kernels
