// The resampling kernels: redraw the source at the destination's size
// (arguments: gpu/kernels/resample_kernel_arguments.h). Separable, source coordinates clamped to the
// edge, destination pixel d centred at source position (d + 0.5) * s - 0.5
// with s = source size / destination size; weights normalised to sum 1.
#include "gpu/kernels/resample_kernel_arguments.h"
#include "support/arguments.h"
#include "support/resampling.h"

namespace velotone::kernels {
namespace {

namespace rk = args::resample_kernel;

// w(t) = max(0, 1 - |t|) over the two nearest source pixels.
void bilinear_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    resample_rows(a, texture(a, rk::source), texture(a, rk::destination), Filter::bilinear, begin, end);
}

// Keys' cubic convolution, a = -0.5: w(t) = 1.5|t|^3 - 2.5|t|^2 + 1 for
// |t| < 1, -0.5|t|^3 + 2.5|t|^2 - 4|t| + 2 for |t| < 2, over 4 x 4 pixels.
void bicubic_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    resample_rows(a, texture(a, rk::source), texture(a, rk::destination), Filter::bicubic, begin, end);
}

// Cubic B-spline: w(t) = |t|^3 / 2 - |t|^2 + 2/3 for |t| < 1,
// (2 - |t|)^3 / 6 for |t| < 2: smooth, never rings.
void smooth_bicubic_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    resample_rows(a, texture(a, rk::source), texture(a, rk::destination), Filter::smooth_bicubic, begin, end);
}

// Area average: each destination pixel is the mean of the source area it
// covers, partial pixels weighted by their covered fraction (at least one
// source pixel wide when enlarging).
void box_average_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    resample_rows(a, texture(a, rk::source), texture(a, rk::destination), Filter::box, begin, end);
}

}  // namespace

#define VELOTONE_RESAMPLE_KERNEL(NAME, ROWS)                                                                \
    VELOTONE_KERNEL(NAME, ROWS, writes_own_rows_only, texture_argument("source", rk::source, Access::read), \
                    texture_argument("destination", rk::destination, Access::write))

VELOTONE_RESAMPLE_KERNEL(rk::bilinear_kernel, bilinear_rows);
VELOTONE_RESAMPLE_KERNEL(rk::bicubic_kernel, bicubic_rows);
VELOTONE_RESAMPLE_KERNEL(rk::smooth_bicubic_kernel, smooth_bicubic_rows);
VELOTONE_RESAMPLE_KERNEL(rk::box_average_kernel, box_average_rows);

}  // namespace velotone::kernels
