// Morphology along one axis; the host runs a row pass and a column pass,
// so two passes take the extreme over a (2 size + 1) x (2 size + 1) square.
#include "gpu/cpu/kernel_abi.h"

namespace velotone::kernels {
namespace {

using namespace velotone::cpu::abi;

struct Direction {
    int32_t x = 0, y = 0;
};

// out[i] = pick(out[i], in[i]).
template <typename Pick>
VELOTONE_VECTOR_CLONES void pick_row(float* __restrict out, const float* __restrict in, std::size_t n, Pick pick) {
    for (std::size_t i = 0; i < n; ++i) out[i] = pick(out[i], in[i]);
}

template <typename Pick>
void morph_rows(const Arguments& a, uint32_t begin, uint32_t end, Pick pick) {
    const TextureView& src = a.textures[0];
    const TextureView& dst = a.textures[1];
    const int32_t size = std::max(0, value<int32_t>(a, 2));
    const Direction direction = value<Direction>(a, 3);
    const uint32_t width = columns(a, dst);
    const std::size_t n = 4 * std::size_t(width);
    float* out = thread_scratch(0, n);
    float* scratch = thread_scratch(1, 4 * (std::size_t(width) + 2 * size));
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        if (direction.x != 0) {
            // Row with `size` edge pixels repeated on each side.
            load_span(src, -int64_t(size), y, z, scratch, width + 2 * size);
            std::copy_n(scratch, n, out);
            for (int32_t k = 1; k <= 2 * size; ++k) {
                pick_row(out, scratch + 4 * std::size_t(k), n, pick);
            }
        } else {
            const float* first = float_row(src, int64_t(y) - size, z, scratch, width);
            std::copy_n(first, n, out);
            for (int32_t k = -size + 1; k <= size; ++k) {
                pick_row(out, float_row(src, int64_t(y) + k, z, scratch, width), n, pick);
            }
        }
        store_row(dst, y, z, out, width);
    });
}

// dst(p) = max over k in [-size, size] of src(p + k * direction), per
// channel, the source clamped to the edge (so the window never reaches out).
// 0 source, 1 destination, 2 int32 size, 3 int2 direction.
void dilate_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    morph_rows(a, begin, end, [](float u, float v) { return u > v ? u : v; });
}

// dst(p) = min over k in [-size, size] of src(p + k * direction), per
// channel, as above.
void erode_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    morph_rows(a, begin, end, [](float u, float v) { return u < v ? u : v; });
}

}  // namespace

VELOTONE_KERNEL("kernel_dilate", dilate_rows, no_flags, texture_argument("source", 0, Access::read),
                texture_argument("destination", 1, Access::write), buffer_argument("size", 2),
                buffer_argument("direction", 3));
VELOTONE_KERNEL("kernel_erode", erode_rows, no_flags, texture_argument("source", 0, Access::read),
                texture_argument("destination", 1, Access::write), buffer_argument("size", 2),
                buffer_argument("direction", 3));

}  // namespace velotone::kernels
