// The fit of a picture of which only a part is drawn: the resampling
// kernels' fit of the whole picture, for a window of the fitted picture.
#include <algorithm>
#include <cstring>

#include "overlay/part_fit_arguments.h"
#include "support/arguments.h"
#include "support/grid_rows.h"
#include "support/pixels.h"
#include "support/resampling.h"
#include "support/rows.h"
#include "support/scratch.h"
#include "support/vector_clones.h"

namespace velotone::kernels {
namespace {

namespace pf = args::part_fit;
using Channels = std::array<float, 4>;

Filter filter_of(int32_t mode) {
    switch (mode) {
        case 0:
            return Filter::bilinear;
        case 2:
            return Filter::smooth_bicubic;
        case 3:
            return Filter::box;
        default:
            return Filter::bicubic;
    }
}

// out = the picture's levels of the bytes of n pixels: b gain + offset,
// each channel with its own.
void levels_of_bytes(const uint8_t* in, const Channels& gain, const Channels& offset, float* out, std::size_t n) {
    for (std::size_t i = 0; i < 4 * n; ++i) out[i] = float(in[i]) * gain[i % 4] + offset[i % 4];
}

// The picture (picture size, every pixel 0 outside the part) fitted to the
// fitted size by the filter, exactly as the resampling kernels fit it: the
// same axis tables (built for the whole picture, taps clamped to its
// edges), the vertical taps summed in order into a row, then the
// horizontal taps. Taps that fall outside the part read 0, as the picture
// holds there; destination pixel (x, y) of the window is pixel
// (window.x + x, window.y + y) of the fitted picture.
// The part's byte b reads as b gain + offset per channel (the image
// decoder's b / 256 has gain 1/256, offset 0).
// Arguments: overlay/part_fit_arguments.h.
void part_fit_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& part = texture(a, pf::part);
    const TextureView& dst = texture(a, pf::destination);
    if (!part.data || !dst.data || part.format != PixelFormat::rgba8unorm) return;
    const pf::Extent picture = value(a, pf::picture_size), fitted = value(a, pf::fitted_size);
    const pf::Position part_at = value(a, pf::part_origin), window_at = value(a, pf::window_origin);
    if (picture.width == 0 || picture.height == 0 || fitted.width == 0 || fitted.height == 0) return;
    const Filter filter = filter_of(value(a, pf::resample_mode));
    const Channels gain = value(a, pf::gain), offset = value(a, pf::offset);
    const AxisTable& across = cached_axis(filter, picture.width, fitted.width);
    const AxisTable& down = cached_axis(filter, picture.height, fitted.height);
    const uint32_t width = columns(a, dst);
    const std::size_t part_floats = 4 * std::size_t(part.width);
    float* levels = thread_scratch(0, part_floats);
    float* vertical = thread_scratch(1, part_floats);
    float* out = thread_scratch(2, 4 * std::size_t(width));
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        const int64_t fitted_y = int64_t(window_at.y) + y;
        std::fill(vertical, vertical + part_floats, 0.0f);
        if (fitted_y < 0 || fitted_y >= int64_t(fitted.height)) {
            std::fill(out, out + 4 * std::size_t(width), 0.0f);
            return store_row(dst, y, z, out, width);
        }
        for (int k = 0; k < down.taps; ++k) {
            const std::size_t tap = std::size_t(fitted_y) * down.taps + k;
            const float w = down.weight[tap];
            const int64_t row = int64_t(down.index[tap]) - part_at.y;
            if (w == 0.0f || row < 0 || row >= int64_t(part.height)) continue;
            levels_of_bytes(row_pointer<uint8_t>(part, uint32_t(row), z), gain, offset, levels, part.width);
            multiply_add(vertical, levels, w, part_floats);
        }
        for (uint32_t x = 0; x < width; ++x) {
            const int64_t fitted_x = int64_t(window_at.x) + x;
            PixelLanes sum{0, 0, 0, 0};
            const bool inside = fitted_x >= 0 && fitted_x < int64_t(fitted.width);
            const int* index = &across.index[inside ? std::size_t(fitted_x) * across.taps : 0];
            const float* weight = &across.weight[inside ? std::size_t(fitted_x) * across.taps : 0];
            for (int k = 0; inside && k < across.taps; ++k) {
                const int64_t column = int64_t(index[k]) - part_at.x;
                PixelLanes p{0, 0, 0, 0};
                if (column >= 0 && column < int64_t(part.width))
                    std::memcpy(&p, vertical + 4 * std::size_t(column), sizeof(p));
                sum += p * weight[k];
            }
            std::memcpy(out + 4 * std::size_t(x), &sum, 16);
        }
        store_row(dst, y, z, out, width);
    });
}

}  // namespace

VELOTONE_KERNEL(pf::kernel, part_fit_rows, writes_own_rows_only, texture_argument("part", pf::part, Access::read),
                texture_argument("destination", pf::destination, Access::write),
                value_argument("picture_size", pf::picture_size), value_argument("fitted_size", pf::fitted_size),
                value_argument("part_origin", pf::part_origin), value_argument("window_origin", pf::window_origin),
                value_argument("resample_mode", pf::resample_mode), value_argument("gain", pf::gain),
                value_argument("offset", pf::offset));

}  // namespace velotone::kernels
