// The separable convolutions of the unary kernels, on one-channel float
// planes. The taps are host-computed 32-bit floats, centre tap at
// (count - 1) / 2; planes are clamped to the edge (the edge value repeats),
// so a normalised set of taps keeps flat areas flat up to the borders.
// Arguments of both: gpu/kernels/unary_kernel_arguments.h.
#include <vector>

#include "gpu/cpu/kernel_abi.h"
#include "gpu/kernels/unary_kernel_arguments.h"
#include "support/arguments.h"
#include "support/scratch.h"
#include "support/tap_sums.h"

namespace velotone::kernels {
namespace {

using namespace velotone::cpu::abi;
namespace uk = args::unary_kernel;

struct Planes {
    const float* in = nullptr;
    float* out = nullptr;
    int32_t width = 0, height = 0;
    const float* taps = nullptr;
    int32_t count = 0;

    // False when a plane or the taps are missing or shorter than stated.
    bool read(const Arguments& a) {
        const Span<float> input = buffer(a, uk::input), output = buffer(a, uk::output), weights = buffer(a, uk::taps);
        width = value(a, uk::width);
        height = value(a, uk::height);
        count = value(a, uk::count);
        const std::size_t pixels = std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0));
        if (width <= 0 || height <= 0 || count <= 0 || input.size < pixels || output.size < pixels ||
            weights.size < std::size_t(count) || input.data == output.data)
            return false;
        in = input.data;
        out = output.data;
        taps = weights.data;
        return true;
    }
};

// The input rows a pass sums, one per tap (per-thread scratch).
const float** tap_rows(int32_t count) {
    thread_local std::vector<const float*> rows;
    rows.resize(std::size_t(count));
    return rows.data();
}

// out(x, y) = sum over k of taps[k] * in(clamp(x + k - c), y), c = (n - 1) / 2.
void convolve_horizontal_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    Planes p;
    if (!p.read(a)) return;
    const int32_t c = (p.count - 1) / 2;
    float* padded = thread_scratch(0, std::size_t(p.width) + std::size_t(p.count));
    const float** rows = tap_rows(p.count);
    for (int32_t k = 0; k < p.count; ++k) rows[k] = padded + k;
    // Columns of the padded row: c copies of the first value, the row, then
    // copies of the last.
    for (uint32_t y = begin; y < end && y < uint32_t(p.height); ++y) {
        const float* row = p.in + std::size_t(y) * p.width;
        std::fill(padded, padded + c, row[0]);
        std::memcpy(padded + c, row, std::size_t(p.width) * sizeof(float));
        std::fill(padded + c + p.width, padded + p.width + p.count - 1, row[p.width - 1]);
        tap_sum(p.out + std::size_t(y) * p.width, rows, p.taps, p.count, std::size_t(p.width));
    }
}

// out(x, y) = sum over k of taps[k] * in(x, clamp(y + k - c)), c = (n - 1) / 2.
void convolve_vertical_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    Planes p;
    if (!p.read(a)) return;
    const int32_t c = (p.count - 1) / 2;
    const float** rows = tap_rows(p.count);
    for (uint32_t y = begin; y < end && y < uint32_t(p.height); ++y) {
        for (int32_t k = 0; k < p.count; ++k)
            rows[k] = p.in + std::size_t(std::clamp(int32_t(y) + k - c, 0, p.height - 1)) * p.width;
        tap_sum(p.out + std::size_t(y) * p.width, rows, p.taps, p.count, std::size_t(p.width));
    }
}

}  // namespace

#define VELOTONE_CONVOLUTION_KERNEL(NAME, ROWS)                                                               \
    VELOTONE_KERNEL(NAME, ROWS, no_flags, buffer_argument("input", uk::input),                                \
                    buffer_argument("output", uk::output, Access::write), value_argument("width", uk::width), \
                    value_argument("height", uk::height), buffer_argument("taps", uk::taps),                  \
                    value_argument("count", uk::count), value_argument("mode", uk::mode),                     \
                    value_argument("channel", uk::channel))

VELOTONE_CONVOLUTION_KERNEL(uk::horizontal_kernel, convolve_horizontal_rows);
VELOTONE_CONVOLUTION_KERNEL(uk::vertical_kernel, convolve_vertical_rows);

}  // namespace velotone::kernels
