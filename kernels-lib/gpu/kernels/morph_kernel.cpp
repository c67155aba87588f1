// Morphology along one axis; the host runs a row pass and a column pass,
// so two passes take the extreme over a (2 size + 1) x (2 size + 1) square.
#include "gpu/cpu/kernel_abi.h"
#include "gpu/kernels/morph_kernel_arguments.h"
#include "support/arguments.h"
#include "support/grid_rows.h"
#include "support/pixels.h"
#include "support/rows.h"
#include "support/scratch.h"
#include "support/vector_clones.h"

namespace velotone::kernels {
namespace {

using namespace velotone::cpu::abi;

namespace mk = args::morph_kernel;

// out[i] = pick over k of in_k[i] for the `count` inputs in_k = inputs[k]
// + offset * k; in chunks that stay in the first-level cache.
template <typename Pick>
VELOTONE_VECTOR_CLONES void pick_rows(float* __restrict out, const float* const* inputs, std::size_t offset,
                                      std::size_t count, std::size_t n, Pick pick) {
    constexpr std::size_t chunk = 512;
    for (std::size_t begin = 0; begin < n; begin += chunk) {
        const std::size_t end = std::min(n, begin + chunk);
        const float* first = inputs[0];
        for (std::size_t i = begin; i < end; ++i) out[i] = first[i];
        for (std::size_t k = 1; k < count; ++k) {
            const float* in = inputs[offset ? 0 : k] + offset * k;
            for (std::size_t i = begin; i < end; ++i) out[i] = pick(out[i], in[i]);
        }
    }
}

// Along rows: each row with `size` edge pixels repeated on each side.
template <typename Pick>
void morph_along_rows(const Arguments& a, const TextureView& src, const TextureView& dst, int32_t size, uint32_t begin,
                      uint32_t end, Pick pick) {
    const uint32_t width = columns(a, dst);
    const std::size_t n = 4 * std::size_t(width);
    float* out = thread_scratch(0, n);
    float* padded = thread_scratch(1, 4 * (std::size_t(width) + 2 * size));
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        load_span(src, -int64_t(size), y, z, padded, width + 2 * size);
        const float* inputs[1] = {padded};
        pick_rows(out, inputs, 4, 2 * std::size_t(size) + 1, n, pick);
        store_row(dst, y, z, out, width);
    });
}

// Along columns: the source rows a run of output rows needs are brought to
// floats once (rows outside clamped to the edge), then each output row
// takes the extreme of its 2 size + 1 rows.
template <typename Pick>
void morph_along_columns(const Arguments& a, const TextureView& src, const TextureView& dst, int32_t size,
                         uint32_t begin, uint32_t end, Pick pick) {
    const uint32_t width = columns(a, dst);
    const std::size_t n = 4 * std::size_t(width);
    float* out = thread_scratch(0, n);
    thread_local std::vector<const float*> rows;
    for_each_row_run(a, dst, begin, end, [&](uint32_t first, uint32_t last, uint32_t z) {
        const std::size_t count = std::size_t(last - first) + 2 * std::size_t(size);
        float* converted = thread_scratch(1, count * n);
        rows.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            rows[i] = float_row(src, int64_t(first) - size + int64_t(i), z, converted + i * n, width);
        for (uint32_t y = first; y < last; ++y) {
            // Straight into a float destination, through `out` otherwise.
            const bool direct = dst.format == PixelFormat::rgba32float;
            float* row = direct ? row_pointer<float>(dst, y, z) : out;
            pick_rows(row, rows.data() + (y - first), 0, 2 * std::size_t(size) + 1, n, pick);
            if (!direct) store_row(dst, y, z, out, width);
        }
    });
}

template <typename Pick>
void morph_rows(const Arguments& a, uint32_t begin, uint32_t end, Pick pick) {
    const TextureView& src = texture(a, mk::source);
    const TextureView& dst = texture(a, mk::destination);
    const int32_t size = std::max(0, value(a, mk::size));
    if (value(a, mk::direction)[0] != 0)
        morph_along_rows(a, src, dst, size, begin, end, pick);
    else
        morph_along_columns(a, src, dst, size, begin, end, pick);
}

// dst(p) = max over k in [-size, size] of src(p + k * direction), per
// channel, the source clamped to the edge (so the window never reaches out).
// Arguments: gpu/kernels/morph_kernel_arguments.h.
void dilate_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    morph_rows(a, begin, end, [](float u, float v) { return u > v ? u : v; });
}

// dst(p) = min over k in [-size, size] of src(p + k * direction), per
// channel, as above.
void erode_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    morph_rows(a, begin, end, [](float u, float v) { return u < v ? u : v; });
}

}  // namespace

#define VELOTONE_MORPH_KERNEL(NAME, ROWS)                                                                              \
    VELOTONE_KERNEL(NAME, ROWS, writes_own_rows_only, texture_argument("source", mk::source, Access::read),            \
                    texture_argument("destination", mk::destination, Access::write), value_argument("size", mk::size), \
                    value_argument("direction", mk::direction))

VELOTONE_MORPH_KERNEL(mk::dilate_kernel, dilate_rows);
VELOTONE_MORPH_KERNEL(mk::erode_kernel, erode_rows);

}  // namespace velotone::kernels
