#pragma once

// Separable resampling shared by the pass and resample kernels. Each axis
// gets a table of source indices (clamped to the edge) and weights per
// destination index; a destination row is then the weighted sum of a few
// source rows (vertical step, contiguous float rows) followed by the
// weighted gather along the row (horizontal step).

#include <array>
#include <cmath>
#include <vector>

#include "gpu/cpu/kernel_abi.h"
#include "support/grid_rows.h"
#include "support/half_float.h"
#include "support/pixels.h"
#include "support/rows.h"
#include "support/scratch.h"
#include "support/unorm8.h"
#include "support/vector_clones.h"

namespace velotone::kernels {

using namespace velotone::cpu::abi;

// Filter profiles, as functions of the distance t in source pixels.
enum class Filter { bilinear, bicubic, smooth_bicubic, box };

// Keys' cubic convolution with a = -0.5 (Catmull-Rom): interpolating.
inline float keys_cubic(float t) {
    t = std::fabs(t);
    if (t < 1.0f) return (1.5f * t - 2.5f) * t * t + 1.0f;
    if (t < 2.0f) return ((-0.5f * t + 2.5f) * t - 4.0f) * t + 2.0f;
    return 0.0f;
}

// Cubic B-spline: smoothing, not interpolating.
inline float cubic_bspline(float t) {
    t = std::fabs(t);
    if (t < 1.0f) return (0.5f * t - 1.0f) * t * t + 2.0f / 3.0f;
    if (t < 2.0f) {
        const float u = 2.0f - t;
        return u * u * u / 6.0f;
    }
    return 0.0f;
}

struct AxisTable {
    int taps = 0;
    std::vector<int> index;     // taps per destination index
    std::vector<float> weight;  // same layout, each group sums to 1
};

// Destination index d covers the source interval [d * s, (d + 1) * s) with
// s = source / destination; its centre maps to c = (d + 0.5) * s - 0.5 in
// source pixel coordinates.
inline AxisTable make_axis(Filter filter, uint32_t source, uint32_t destination) {
    AxisTable table;
    const double s = double(source) / double(destination);
    switch (filter) {
        case Filter::bilinear:
            table.taps = 2;
            break;
        case Filter::bicubic:
        case Filter::smooth_bicubic:
            table.taps = 4;
            break;
        case Filter::box:
            table.taps = int(std::ceil(s)) + 1;
            break;
    }
    table.index.resize(std::size_t(destination) * table.taps);
    table.weight.resize(table.index.size());
    for (uint32_t d = 0; d < destination; ++d) {
        int* index = &table.index[std::size_t(d) * table.taps];
        float* weight = &table.weight[std::size_t(d) * table.taps];
        const double c = (d + 0.5) * s - 0.5;
        double sum = 0.0;
        if (filter == Filter::box) {
            // Exact coverage of each source pixel by the destination footprint
            // (at least one source pixel wide when enlarging).
            const double width = std::max(s, 1.0);
            const double lo = (d + 0.5) * s - width * 0.5, hi = lo + width;
            const int first = int(std::floor(lo));
            for (int k = 0; k < table.taps; ++k) {
                const int i = first + k;
                const double cover = std::max(0.0, std::min<double>(hi, i + 1) - std::max<double>(lo, i));
                index[k] = int(clamp_coordinate(i, source));
                weight[k] = float(cover);
                sum += cover;
            }
        } else {
            const int first = int(std::floor(c)) - (table.taps == 4 ? 1 : 0);
            for (int k = 0; k < table.taps; ++k) {
                const int i = first + k;
                const float t = float(c - i);
                const float w = filter == Filter::bilinear  ? std::max(0.0f, 1.0f - std::fabs(t))
                                : filter == Filter::bicubic ? keys_cubic(t)
                                                            : cubic_bspline(t);
                index[k] = int(clamp_coordinate(i, source));
                weight[k] = w;
                sum += w;
            }
        }
        for (int k = 0; k < table.taps; ++k) weight[k] = float(weight[k] / sum);
    }
    return table;
}

// The table of an axis, kept per thread for the last eight sizes asked, so
// that the bands of one dispatch build it once per thread. A new table
// replaces the one used longest ago (a table found again counts as used
// now), so the tables of up to seven calls in a row stay valid.
inline const AxisTable& cached_axis(Filter filter, uint32_t source, uint32_t destination) {
    struct Entry {
        uint64_t last_use = 0;  // 0: never
        Filter filter = Filter::bilinear;
        uint32_t source = 0, destination = 0;
        AxisTable table;
    };
    thread_local std::array<Entry, 8> entries;
    thread_local uint64_t clock = 0;
    ++clock;
    Entry* oldest = &entries[0];
    for (Entry& e : entries) {
        if (e.last_use != 0 && e.filter == filter && e.source == source && e.destination == destination) {
            e.last_use = clock;
            return e.table;
        }
        if (e.last_use < oldest->last_use) oldest = &e;
    }
    *oldest = {clock, filter, source, destination, make_axis(filter, source, destination)};
    return oldest->table;
}

// Per-thread rows for resampling one source row width (scratch slots 6, 7).
struct RowScratch {
    float* source;
    float* vertical;
    std::size_t floats;
    explicit RowScratch(uint32_t source_width)
        : source(thread_scratch(6, 4 * std::size_t(source_width))),
          vertical(thread_scratch(7, 4 * std::size_t(source_width))),
          floats(4 * std::size_t(source_width)) {}
};

// multiply_add of the first n float values of row (y, z) of a half-float or
// rgba8unorm source, converted a few at a time into a buffer that stays in
// the first-level cache. False (nothing done) for the other formats.
inline bool multiply_add_source_row(float* out, const TextureView& source, uint32_t y, uint32_t z, float w,
                                    std::size_t n) {
    const bool half = source.format == PixelFormat::rgba16float, unorm8 = source.format == PixelFormat::rgba8unorm;
    if (!source.data || !(half || unorm8)) return false;
    const std::byte* row = row_pointer<std::byte>(source, y, z);
    constexpr std::size_t chunk = 1024;
    float buffer[chunk];
    for (std::size_t i = 0; i < n; i += chunk) {
        const std::size_t m = std::min(chunk, n - i);
        if (half)
            half_to_float_row(reinterpret_cast<const uint16_t*>(row) + i, buffer, m);
        else
            unorm8_to_float_row(reinterpret_cast<const uint8_t*>(row) + i, buffer, m);
        multiply_add(out + i, buffer, w, m);
    }
    return true;
}

// Four floats in one vector register (GCC and Clang vector extension).
using PixelLanes = float __attribute__((vector_size(16)));

// out(x) = sum over k of weight(x, k) * in(index(x, k)), RGBA floats, with
// `taps` (the table's, or fixed_taps when not 0) in order.
template <int fixed_taps>
inline void gather_across(const AxisTable& across, const float* in, float* out, uint32_t width) {
    const int taps = fixed_taps > 0 ? fixed_taps : across.taps;
    for (uint32_t x = 0; x < width; ++x) {
        const int* index = &across.index[std::size_t(x) * taps];
        const float* weight = &across.weight[std::size_t(x) * taps];
        PixelLanes sum{0, 0, 0, 0};
        for (int k = 0; k < taps; ++k) {
            PixelLanes p;
            std::memcpy(&p, in + 4 * std::size_t(index[k]), sizeof(p));
            sum += p * weight[k];
        }
        std::memcpy(out + 4 * std::size_t(x), &sum, 16);
    }
}

// Destination row y of layer source_z through the two axis tables, as
// RGBA floats into `out` (4 * across entries).
inline void resample_row(const TextureView& source, const AxisTable& across, const AxisTable& down, uint32_t y,
                         uint32_t source_z, RowScratch& scratch, float* out, uint32_t width) {
    std::fill(scratch.vertical, scratch.vertical + scratch.floats, 0.0f);
    for (int k = 0; k < down.taps; ++k) {
        const float w = down.weight[std::size_t(y) * down.taps + k];
        if (w == 0.0f) continue;
        const int source_y = down.index[std::size_t(y) * down.taps + k];
        if (multiply_add_source_row(scratch.vertical, source, clamp_coordinate(source_y, source.height),
                                    clamp_coordinate(source_z, source.depth), w,
                                    std::min(scratch.floats, 4 * std::size_t(source.width))))
            continue;
        const float* row = float_row(source, source_y, source_z, scratch.source, source.width);
        multiply_add(scratch.vertical, row, w, scratch.floats);
    }
    switch (across.taps) {
        case 2:
            return gather_across<2>(across, scratch.vertical, out, width);
        case 4:
            return gather_across<4>(across, scratch.vertical, out, width);
        default:
            return gather_across<0>(across, scratch.vertical, out, width);
    }
}

// The nearest source layer of destination layer z.
inline uint32_t source_layer(uint32_t z, const TextureView& source, uint32_t destination_depth) {
    if (source.depth == 0) return 0;
    return uint32_t(std::min<uint64_t>(uint64_t(z) * source.depth / std::max(destination_depth, 1u), source.depth - 1));
}

// Fills rows [row_begin, row_end) of the grid in `destination` from `source`
// through the filter. Layers are taken from the nearest source layer.
inline void resample_rows(const Arguments& a, const TextureView& source, const TextureView& destination, Filter filter,
                          uint32_t row_begin, uint32_t row_end) {
    if (!source.data || !destination.data) return;
    const uint32_t width = columns(a, destination);
    const AxisTable& across = cached_axis(filter, source.width, destination.width);
    const AxisTable& down = cached_axis(filter, source.height, destination.height);
    RowScratch scratch(source.width);
    float* out = thread_scratch(5, 4 * std::size_t(destination.width));
    for_each_row(a, destination, row_begin, row_end, [&](uint32_t y, uint32_t z) {
        resample_row(source, across, down, y, source_layer(z, source, destination.depth), scratch, out, width);
        store_row(destination, y, z, out, width);
    });
}

}  // namespace velotone::kernels
