// Scan grain: the fine noise of a film scanner's sensor, drawn straight onto
// the picture.
#include <algorithm>
#include <cmath>

#include "stages/grain/grain_field.h"
#include "stages/grain/scan_grain_arguments.h"
#include "support/arguments.h"
#include "support/grid_rows.h"
#include "support/pixels.h"
#include "support/rows.h"
#include "support/scratch.h"

namespace velotone::kernels::grain {
namespace {

namespace sg = args::scan_grain;

// Lattice spacing in pixels per unit of the size argument: about one pixel
// at 1920 x 1080 (size 2.4), two at 3840 x 2160.
constexpr float spacing_per_size = 0.4f;
// Amplitude of the coarser octave against the sensor-pixel one.
constexpr float coarse_amplitude = 0.35f;
// Sensor noise varies less with tone than film grain does.
constexpr float scan_profile_floor = 0.6f;

// out = in + 0.1 * amount * tone(luma(in)) * grain(x, y) per RGB, alpha kept;
// tone = tone_weight with the floor 0.6 and the shadows, midtones and
// highlights amounts. grain per layer = (n_0 + 0.35 n_1) / (d sqrt(1 +
// 0.35^2)), n_0 value noise of spacing 0.4 * size pixels, n_1 of that times
// the cluster factor, both lattices turned by `rotation` (the second by 2.4
// radians more) and seeded by the random value; the layers mixed to the
// correlation `colour` (1: grey noise). The picture may be read and written
// in place. Arguments: stages/grain/scan_grain_arguments.h.
void scan_grain_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = texture(a, sg::source);
    const TextureView& dst = texture(a, sg::destination);
    if (!src.data || !dst.data) return;
    const float size = std::clamp(finite_or(value(a, sg::size, 2.4f), 2.4f), 0.5f, 64.0f);
    const ToneWeights tone =
        tone_weights(a, {sg::amount, sg::shadows, sg::midtones, sg::highlights}, scan_profile_floor);
    const float cluster = std::clamp(finite_or(value(a, sg::cluster_size, 1.6f), 1.6f), 1.2f, 4.0f);
    const bool coloured = value(a, sg::coloured, 1) != 0;
    const LayerMix mix = layer_mix(coloured ? value(a, sg::color, 0.5f) : 1.0f);
    const float rotation = finite_or(value(a, sg::rotation, 0.0f), 0.0f);
    const uint32_t frame = frame_seed(value(a, sg::random, 0.0f));
    const OctaveSeed fine = octave_seed(frame, 0), coarse = octave_seed(frame, 1);
    const float spacing = size * spacing_per_size;
    const float norm = 1.0f / (octave_deviation * std::sqrt(1.0f + coarse_amplitude * coarse_amplitude));

    const uint32_t width = columns(a, dst);
    float* r = thread_scratch(0, width);
    float* g = thread_scratch(1, width);
    float* b = thread_scratch(2, width);
    float* noise = thread_scratch(3, 4 * std::size_t(width));
    float* picture = thread_scratch(4, 4 * std::size_t(width));
    float* out = thread_scratch(5, 4 * std::size_t(width));
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        std::fill(r, r + width, 0.0f);
        std::fill(g, g + width, 0.0f);
        std::fill(b, b + width, 0.0f);
        add_octave(octave_row(y, spacing, rotation, fine.offset_u, fine.offset_v, fine.seed, 1.0f), r, g, b, width);
        add_octave(octave_row(y, spacing * cluster, rotation + octave_turn, coarse.offset_u, coarse.offset_v,
                              coarse.seed, coarse_amplitude),
                   r, g, b, width);
        interleave_layers(r, g, b, mix, norm, 0.0f, noise, width);
        const float* in = float_row(src, y, z, picture, width);
        const bool direct = dst.format == PixelFormat::rgba32float;
        float* d = direct ? row_pointer<float>(dst, y, z) : out;
        for (uint32_t x = 0; x < width; ++x) {
            const float* p = in + 4 * std::size_t(x);
            const float w = tone(p);
            for (int c = 0; c < 3; ++c) d[4 * x + c] = p[c] + w * noise[4 * x + c];
            d[4 * x + 3] = p[3];
        }
        if (!direct) store_row(dst, y, z, d, width);
    });
}

}  // namespace

VELOTONE_KERNEL(sg::kernel, scan_grain_rows, reads_own_pixel_only, texture_argument("source", sg::source, Access::read),
                texture_argument("destination", sg::destination, Access::write), value_argument("size", sg::size),
                value_argument("amount", sg::amount), value_argument("shadows", sg::shadows),
                value_argument("midtones", sg::midtones), value_argument("highlights", sg::highlights),
                value_argument("cluster_size", sg::cluster_size), value_argument("coloured", sg::coloured),
                value_argument("color", sg::color), value_argument("rotation", sg::rotation),
                value_argument("random", sg::random));

}  // namespace velotone::kernels::grain
