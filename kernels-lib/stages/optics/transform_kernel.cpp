// Transform and warp: the picture redrawn in a new place.
#include <array>

#include "stages/optics/transform_kernel_arguments.h"
#include "support/arguments.h"
#include "support/geometric_sampling.h"
#include "support/grid_rows.h"
#include "support/rows.h"
#include "support/sampling.h"
#include "support/scratch.h"

namespace velotone::kernels {
namespace {

namespace transformation = args::transform_kernel::transformation;
namespace warp = args::transform_kernel::warp;

// A destination pixel p (pixels, frame centre C) shows the source at
//   q = C + R(rotation) * (p - C + offset * size) / scale,
// per axis: the picture is drawn at `scale` times its size about the centre,
// moved by -offset (fractions of the frame) and turned by `rotation` radians.
// Catmull-Rom cubic filtering, the picture laid over the fill colour F:
//   out = picture(q) c(q) + (1 - c(q)) F,
// c the picture's coverage at q (0 beyond its edge), so that F (transparent
// black by default) shows wherever the picture does not reach; a zero or
// non-finite scale draws F alone.
// Arguments: stages/optics/transform_kernel_arguments.h (transformation).
void transformation_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = texture(a, transformation::source);
    const TextureView& dst = texture(a, transformation::destination);
    const float scale_x = value(a, transformation::scale_x, 1.0f), scale_y = value(a, transformation::scale_y, 1.0f);
    const bool drawable = std::isfinite(1.0f / scale_x) && std::isfinite(1.0f / scale_y);
    const float rotation = value(a, transformation::rotation);
    AffineMap map = similarity_map(src, dst, drawable ? 1.0f / scale_x : 0.0f, drawable ? 1.0f / scale_y : 0.0f,
                                   rotation, 0.0f, 0.0f);
    // The offset, in destination pixels, goes through the same linear part.
    const float ox = value(a, transformation::offset_x) * float(dst.width);
    const float oy = value(a, transformation::offset_y) * float(dst.height);
    map.origin_x += map.step_x_x * ox + map.step_y_x * oy;
    map.origin_y += map.step_x_y * ox + map.step_y_y * oy;
    const std::array<float, 4> fill = value(a, transformation::fill);
    const bool filled = fill[0] != 0.0f || fill[1] != 0.0f || fill[2] != 0.0f || fill[3] != 0.0f;
    affine_rows(a, drawable ? src : TextureView{}, dst, map, begin, end, filled ? fill.data() : nullptr);
}

using Matrix3 = std::array<float, 9>;  // column by column: element (r, c) at 3 c + r

float at(const Matrix3& m, int r, int c) { return m[std::size_t(3 * c + r)]; }

// The inverse of m in the same layout; false when m is singular.
bool invert(const Matrix3& m, Matrix3& inverse) {
    const double a = at(m, 0, 0), b = at(m, 0, 1), c = at(m, 0, 2);
    const double d = at(m, 1, 0), e = at(m, 1, 1), f = at(m, 1, 2);
    const double g = at(m, 2, 0), h = at(m, 2, 1), i = at(m, 2, 2);
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
    const double rows[3][3] = {{e * i - f * h, c * h - b * i, b * f - c * e},
                               {f * g - d * i, a * i - c * g, c * d - a * f},
                               {d * h - e * g, b * g - a * h, a * e - b * d}};
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) inverse[std::size_t(3 * col + r)] = float(rows[r][col] / det);
    return true;
}

// The perspective map M (nine floats, column by column) takes the picture's
// unit square, in normalised coordinates with (0, 0) the top-left corner and
// (1, 1) the bottom-right, to its new place: a destination point u (its
// normalised pixel centre) shows the source at
//   (x, y, w) = M^-1 * (u_x, u_y, 1),   q = (x / w, y / w),
// filtered with the Catmull-Rom cubic at q scaled to source pixels.
// Points with w <= 0 (behind the projection), points beyond the picture and
// a singular M give transparent black.
// Arguments: stages/optics/transform_kernel_arguments.h (warp).
void warp_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = texture(a, warp::source);
    const TextureView& dst = texture(a, warp::destination);
    const Span<float> buffer_values = buffer(a, warp::matrix);
    Matrix3 m{}, inverse{};
    const bool valid = src.data && buffer_values.size >= 9;
    if (valid) std::copy_n(buffer_values.data, 9, m.begin());
    const bool drawable = valid && invert(m, inverse);
    const uint32_t width = columns(a, dst);
    float* out = thread_scratch(0, 4 * std::size_t(width));
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        if (!drawable) {
            std::fill(out, out + 4 * std::size_t(width), 0.0f);
            return store_row(dst, y, z, out, width);
        }
        const uint32_t source_z = std::min(z, src.depth > 0 ? src.depth - 1 : 0u);
        const float v = pixel_centre(y, dst.height);
        float px[CubicTaps::run], py[CubicTaps::run];
        for (uint32_t first = 0; first < width; first += CubicTaps::run) {
            const uint32_t count = std::min(CubicTaps::run, width - first);
            for (uint32_t k = 0; k < count; ++k) {
                const float u = pixel_centre(first + k, dst.width);
                const float qx = at(inverse, 0, 0) * u + at(inverse, 0, 1) * v + at(inverse, 0, 2);
                const float qy = at(inverse, 1, 0) * u + at(inverse, 1, 1) * v + at(inverse, 1, 2);
                const float qw = at(inverse, 2, 0) * u + at(inverse, 2, 1) * v + at(inverse, 2, 2);
                // Behind the projection: a position far outside, with no coverage.
                const bool ahead = qw > 0.0f;
                px[k] = ahead ? qx / qw * float(src.width) : -INFINITY;
                py[k] = ahead ? qy / qw * float(src.height) : -INFINITY;
            }
            sample_cubic_run(src, px, py, count, source_z, out + 4 * std::size_t(first));
        }
        store_row(dst, y, z, out, width);
    });
}

}  // namespace

VELOTONE_KERNEL(transformation::kernel, transformation_rows, writes_own_rows_only,
                texture_argument("source", transformation::source, Access::read),
                texture_argument("destination", transformation::destination, Access::write),
                value_argument("scale_x", transformation::scale_x), value_argument("scale_y", transformation::scale_y),
                value_argument("offset_x", transformation::offset_x),
                value_argument("offset_y", transformation::offset_y),
                value_argument("rotation", transformation::rotation), value_argument("fill", transformation::fill));
VELOTONE_KERNEL(warp::kernel, warp_rows, no_flags, texture_argument("source", warp::source, Access::read),
                texture_argument("destination", warp::destination, Access::write),
                buffer_argument("matrix", warp::matrix));

}  // namespace velotone::kernels
