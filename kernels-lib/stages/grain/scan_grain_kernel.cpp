// Scan grain: the fine noise of a film scanner's sensor, drawn straight onto
// the picture.
#include <algorithm>
#include <cmath>

#include "stages/grain/grain_field.h"
#include "support/arguments.h"
#include "support/grid_rows.h"
#include "support/pixels.h"
#include "support/rows.h"
#include "support/scratch.h"

namespace velotone::kernels::grain {
namespace {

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
// correlation `colour` (1: grey noise).
// 0 picture (read), 1 picture (written; may be texture 0), 2 float size,
// 3 float amount, 4 float shadows, 5 float midtones, 6 float highlights,
// 7 float cluster factor (1.2 to 4), 8 int32 coloured (0: grey noise),
// 9 float colour, 10 float rotation (radians), 11 float random value in [0, 1).
void scan_grain_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = a.texture(0);
    const TextureView& dst = a.texture(1);
    if (!src.data || !dst.data) return;
    const float size = std::clamp(finite_or(value<float>(a, 2, 2.4f), 2.4f), 0.5f, 64.0f);
    const ToneWeights tone = tone_weights(a, 3, scan_profile_floor);
    const float cluster = std::clamp(finite_or(value<float>(a, 7, 1.6f), 1.6f), 1.2f, 4.0f);
    const bool coloured = value<int32_t>(a, 8, 1) != 0;
    const LayerMix mix = layer_mix(coloured ? value<float>(a, 9, 0.5f) : 1.0f);
    const float rotation = finite_or(value<float>(a, 10, 0.0f), 0.0f);
    const uint32_t frame = frame_seed(value<float>(a, 11, 0.0f));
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

VELOTONE_KERNEL("kernel_scan_grain", scan_grain_rows, reads_own_pixel_only,
                texture_argument("source", 0, Access::read), texture_argument("destination", 1, Access::write),
                buffer_argument("size", 2), buffer_argument("amount", 3), buffer_argument("shadows", 4),
                buffer_argument("midtones", 5), buffer_argument("highlights", 6), buffer_argument("cluster_size", 7),
                buffer_argument("coloured", 8), buffer_argument("color", 9), buffer_argument("rotation", 10),
                buffer_argument("random", 11));

}  // namespace velotone::kernels::grain
