// The white balance kernel: temperature and tint as a chromatic adaptation.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "stages/color/white_balance_arguments.h"
#include "support/arguments.h"
#include "support/color_math.h"
#include "support/half_float.h"
#include "support/pixels.h"

namespace velotone::kernels::color {
namespace {

namespace wb = args::white_balance;

using Matrix = std::array<float, 9>;  // row-major 3 x 3, as the rows use it
using Exact = std::array<double, 9>;  // the same, for building it

constexpr Exact rec709_to_xyz{0.4124564, 0.3575761, 0.1804375, 0.2126729, 0.7151522,
                              0.0721750, 0.0193339, 0.1191920, 0.9503041};
// Bradford cone responses from XYZ.
constexpr Exact xyz_to_cone{0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296};

Exact multiply(const Exact& a, const Exact& b) {
    Exact m{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) m[3 * r + c] += a[3 * r + k] * b[3 * k + c];
    return m;
}

// The inverses are computed, not taken from rounded tables, so that equal
// whites give the identity to double precision.
Exact inverse(const Exact& m) {
    const Exact adjugate{m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
                         m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
                         m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3]};
    const double det = m[0] * adjugate[0] + m[1] * adjugate[3] + m[2] * adjugate[6];
    Exact result{};
    for (int i = 0; i < 9; ++i) result[i] = adjugate[i] / det;
    return result;
}

std::array<double, 3> apply(const Exact& m, std::array<double, 3> v) {
    return {m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
            m[6] * v[0] + m[7] * v[1] + m[8] * v[2]};
}

// CIE 1960 (u, v) of the daylight locus at a colour temperature in mired
// (CIE daylight formula, 4000 K to 25000 K).
std::array<double, 2> daylight_uv(double mired) {
    const double t = 1e6 / mired;
    const double x = t <= 7000.0 ? -4.6070e9 / (t * t * t) + 2.9678e6 / (t * t) + 0.09911e3 / t + 0.244063
                                 : -2.0064e9 / (t * t * t) + 1.9018e6 / (t * t) + 0.24748e3 / t + 0.237040;
    const double y = -3.0 * x * x + 2.87 * x - 0.275;
    const double d = -2.0 * x + 12.0 * y + 3.0;
    return {4.0 * x / d, 6.0 * y / d};
}

// XYZ (Y = 1) of the daylight white `mired`, moved off the locus by `duv`
// along its normal toward green (positive) or magenta (negative).
std::array<double, 3> white_xyz(double mired, double duv) {
    const auto p = daylight_uv(mired);
    const auto q = daylight_uv(mired + 1.0);
    double nu = -(q[1] - p[1]), nv = q[0] - p[0];
    const double length = std::sqrt(nu * nu + nv * nv);
    if (nv < 0) nu = -nu, nv = -nv;  // the green side lies toward +v
    const double u = p[0] + duv * nu / length, v = p[1] + duv * nv / length;
    const double d = 2.0 * u - 8.0 * v + 4.0;
    const double x = 3.0 * u / d, y = 2.0 * v / d;
    return {x / y, 1.0, (1.0 - x - y) / y};
}

// D65 is the daylight white of 6504 K.
constexpr double d65_mired = 1e6 / 6504.0;
// Full-scale temperature and tint moves of the assumed source white.
constexpr double mired_per_unit = 100.0;
constexpr double duv_per_unit = 0.02;

// The linear Rec.709 matrix that adapts the picture from the source white
// implied by the settings to D65 (von Kries scaling of Bradford cone
// responses), scaled so that a neutral keeps its luminance:
//   W_src = daylight(d65 - 100 temperature mired) + 0.02 tint Duv (green)
//   A = XYZ->RGB . C^-1 . diag(C W_d65 / C W_src) . C . RGB->XYZ
//   M = A / Y(A (1, 1, 1))
// Positive temperature warms the picture, positive tint turns it magenta;
// at (0, 0) M is the identity.
Matrix adaptation(float temperature, float tint) {
    const auto source = apply(xyz_to_cone, white_xyz(d65_mired - mired_per_unit * temperature, duv_per_unit * tint));
    const auto target = apply(xyz_to_cone, white_xyz(d65_mired, 0.0));
    Exact gains{};
    for (int i = 0; i < 3; ++i) gains[4 * i] = target[i] / source[i];
    const Exact a = multiply(inverse(rec709_to_xyz),
                             multiply(inverse(xyz_to_cone), multiply(gains, multiply(xyz_to_cone, rec709_to_xyz))));
    const auto white = apply(a, {1.0, 1.0, 1.0});
    const double y = luma_r * white[0] + luma_g * white[1] + luma_b * white[2];
    Matrix m{};
    for (int i = 0; i < 9; ++i) m[i] = float(a[i] / y);
    return m;
}

// rgb = encode(M (x, y, z)) of pixel i of the planes.
VELOTONE_COLOR_INLINE void adapted(const Planes& p, uint32_t i, const Matrix& m, float x, float y, float z) {
    p.r[i] = encode(m[0] * x + m[1] * y + m[2] * z);
    p.g[i] = encode(m[3] * x + m[4] * y + m[5] * z);
    p.b[i] = encode(m[6] * x + m[7] * y + m[8] * z);
}

// rgb = encode(M decode(rgb)) per pixel, in one loop: the three channels
// of a pixel are decoded, adapted and encoded while they are in registers.
VELOTONE_COLOR_INLINE void adapt(const Planes& p, const Matrix& m) {
    for (uint32_t i = 0; i < p.count; ++i) adapted(p, i, m, decode(p.r[i]), decode(p.g[i]), decode(p.b[i]));
}

// decode(v) of every half float v, at the index of its bits, computed by
// the vector code that decodes the planes (so the same numbers): a row of
// half floats is decoded by looking its channels up.
const float* half_decodes() {
    static const std::vector<float> table = [] {
        std::vector<float> values(std::size_t(1) << 16);
        for (std::size_t h = 0; h < values.size(); ++h) values[h] = half_to_float(uint16_t(h));
        float* v = values.data();
        run_vectorised([&]() VELOTONE_INLINE_LAMBDA {
            for (std::size_t i = 0; i < std::size_t(1) << 16; ++i) v[i] = decode(v[i]);
        });
        return values;
    }();
    return table.data();
}

// adapt for the planes of a row of half floats `halves` (RGBA), each
// channel decoded by half_decodes.
VELOTONE_COLOR_INLINE void adapt_halves(const Planes& p, const uint16_t* __restrict halves,
                                        const float* __restrict decoded, const Matrix& m) {
    for (std::size_t i = 0; i < p.count; ++i)
        adapted(p, uint32_t(i), m, decoded[halves[4 * i]], decoded[halves[4 * i + 1]], decoded[halves[4 * i + 2]]);
}

// rgb_out = encode(M decode(rgb_in)) with the adaptation matrix M above;
// alpha unchanged. At (0, 0) the picture is copied as it is.
// Arguments: stages/color/white_balance_arguments.h.
void white_balance_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const float temperature = value(a, wb::temperature), tint = value(a, wb::tint);
    if (temperature == 0.0f && tint == 0.0f) return copy_rows(a, begin, end);
    const Matrix m = adaptation(temperature, tint);
    const TextureView& src = texture(a, wb::source);
    const bool halves =
        src.data && src.format == PixelFormat::rgba16float && src.width >= columns(a, texture(a, wb::destination));
    const float* decoded = halves ? half_decodes() : nullptr;
    transform_rows(a, begin, end, [&](const Planes& p, uint32_t y, uint32_t z) VELOTONE_INLINE_LAMBDA {
        if (!decoded) return adapt(p, m);
        // The row as it lies in the source (transform_rows reads it before
        // it writes the destination's row, which may be the same).
        adapt_halves(p, row_pointer<uint16_t>(src, clamp_coordinate(y, src.height), clamp_coordinate(z, src.depth)),
                     decoded, m);
    });
}

}  // namespace

VELOTONE_KERNEL(wb::kernel, white_balance_rows, reads_own_pixel_only | writes_whole_rows,
                texture_argument("source", wb::source, Access::read),
                texture_argument("destination", wb::destination, Access::write),
                value_argument("temperature", wb::temperature), value_argument("tint", wb::tint));

}  // namespace velotone::kernels::color
