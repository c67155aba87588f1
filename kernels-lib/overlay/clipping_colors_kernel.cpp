// Clipping indication: clipped and crushed channels marked over a dimmed
// picture.
#include <vector>

#include "gpu/cpu/kernel_abi.h"
#include "overlay/clipping_colors_arguments.h"
#include "support/arguments.h"
#include "support/grid_rows.h"
#include "support/pixels.h"
#include "support/rows.h"

namespace velotone::kernels {
namespace {

using namespace velotone::cpu::abi;
namespace cc = args::clipping_colors;

constexpr uint32_t stripe_width = 4;

// Each of R, G, B is compared with the thresholds on its own, and a mark
// names the channels it concerns by colour: the channels concerned at 1, the
// others at 0 (red, green or blue for one channel; yellow, magenta or cyan
// for two; white for all three).
//   Some channel above high (clipped): the clipped channels' colour, solid.
//   Otherwise some channel below low (crushed): the crushed channels' colour
//     in diagonal stripes with black, 4 pixels each:
//     on where ((x + y) / 4) is even.
//   Otherwise the picture as a dimmed grey, so that the marks stand out:
//     rgb = 0.25 + 0.5 * clamp(0.2126 R + 0.7152 G + 0.0722 B, 0, 1).
// A value equal to a threshold is not marked. Alpha is kept. The values and
// thresholds are levels on the monitors' scale (overlay/monitor_levels.h):
// black at 0, white at 1, as the false colours read them.
// Arguments: overlay/clipping_colors_arguments.h.
void clipping_colors_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = texture(a, cc::source);
    const TextureView& dst = texture(a, cc::destination);
    if (!src.data || !dst.data) return;
    const float low = value(a, cc::low_threshold, 0.0f);
    const float high = value(a, cc::high_threshold, 1.0f);
    const uint32_t width = columns(a, dst);
    std::vector<float> row(4 * std::size_t(width));
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        load_row(src, y, z, row.data(), width);
        for (uint32_t x = 0; x < width; ++x) {
            float* p = &row[4 * std::size_t(x)];
            const bool clipped[3] = {p[0] > high, p[1] > high, p[2] > high};
            const bool crushed[3] = {p[0] < low, p[1] < low, p[2] < low};
            if (clipped[0] || clipped[1] || clipped[2]) {
                for (int c = 0; c < 3; ++c) p[c] = clipped[c] ? 1.0f : 0.0f;
            } else if (crushed[0] || crushed[1] || crushed[2]) {
                const bool stripe = ((x + y) / stripe_width) % 2 == 0;
                for (int c = 0; c < 3; ++c) p[c] = stripe && crushed[c] ? 1.0f : 0.0f;
            } else {
                const float grey = 0.25f + 0.5f * saturate_unit(0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]);
                p[0] = p[1] = p[2] = grey;
            }
        }
        store_row(dst, y, z, row.data(), width);
    });
}

}  // namespace

VELOTONE_KERNEL(cc::kernel, clipping_colors_rows, reads_own_pixel_only | writes_whole_rows,
                texture_argument("source", cc::source, Access::read),
                texture_argument("destination", cc::destination, Access::write),
                value_argument("low_threshold", cc::low_threshold),
                value_argument("high_threshold", cc::high_threshold));

}  // namespace velotone::kernels
