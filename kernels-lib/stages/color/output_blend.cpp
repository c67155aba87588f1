// The output blend kernel: the processed picture over the unprocessed one.
#include "stages/color/output_blend_arguments.h"
#include "support/arguments.h"
#include "support/color_math.h"
#include "support/float4.h"
#include "support/grid_rows.h"
#include "support/rows.h"
#include "support/sampling.h"
#include "support/scratch.h"

namespace velotone::kernels::color {
namespace {

namespace ob = args::output_blend;

// out = p opacity + u (1 - opacity) on all four channels, p the processed picture
// (source), u the unprocessed one sampled at the pixel (bilinear when the
// sizes differ); without an unprocessed picture the source is copied.
// Arguments: stages/color/output_blend_arguments.h.
void output_blend_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& dst = texture(a, ob::destination);
    const TextureView& unprocessed = texture(a, ob::unprocessed);
    const float opacity = value(a, ob::opacity);
    if (!unprocessed.data || opacity == 1.0f) return copy_rows(a, begin, end);
    const bool same_size = unprocessed.width == dst.width && unprocessed.height == dst.height;
    float* original = thread_scratch(2, 4 * std::size_t(columns(a, dst)));
    rgba_rows(a, begin, end, [&](float* __restrict p, uint32_t count, uint32_t y, uint32_t z) VELOTONE_INLINE_LAMBDA {
        if (same_size) {
            load_row(unprocessed, y, z, original, count);
        } else {
            const float v = pixel_centre(y, dst.height);
            for (uint32_t x = 0; x < count; ++x) {
                const float4 s = sample_bilinear(unprocessed, pixel_centre(x, dst.width), v, z);
                std::memcpy(original + 4 * std::size_t(x), &s, 16);
            }
        }
        const float* __restrict u = original;
        const float rest = 1.0f - opacity;
        for (uint32_t i = 0; i < 4 * count; ++i) p[i] = p[i] * opacity + u[i] * rest;
    });
}

}  // namespace

VELOTONE_KERNEL(ob::kernel, output_blend_rows, reads_own_pixel_only | writes_own_rows_only,
                texture_argument("source", ob::source, Access::read),
                texture_argument("destination", ob::destination, Access::write),
                optional_texture_argument("unprocessed", ob::unprocessed), value_argument("opacity", ob::opacity));

}  // namespace velotone::kernels::color
