// The white balance kernel: temperature and tint as a chromatic adaptation.
#include <array>

#include "kernels/color/color_math.h"

namespace velotone::kernels::color {
namespace {

using Matrix = std::array<float, 9>;  // row-major 3 x 3

constexpr Matrix rec709_to_xyz{0.4124564f, 0.3575761f, 0.1804375f, 0.2126729f, 0.7151522f,
                               0.0721750f, 0.0193339f, 0.1191920f, 0.9503041f};
constexpr Matrix xyz_to_rec709{3.2404542f, -1.5371385f, -0.4985314f, -0.9692660f, 1.8760108f,
                               0.0415560f, 0.0556434f,  -0.2040259f, 1.0572252f};
// Bradford cone responses from XYZ, and back.
constexpr Matrix xyz_to_cone{0.8951f, 0.2664f, -0.1614f, -0.7502f, 1.7135f, 0.0367f, 0.0389f, -0.0685f, 1.0296f};
constexpr Matrix cone_to_xyz{0.9869929f, -0.1470543f, 0.1599627f, 0.4323053f, 0.5183603f,
                             0.0492912f, -0.0085287f, 0.0400428f, 0.9684867f};

Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) m[3 * r + c] += a[3 * r + k] * b[3 * k + c];
    return m;
}

std::array<float, 3> apply(const Matrix& m, std::array<float, 3> v) {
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
std::array<float, 3> white_xyz(double mired, double duv) {
    const auto p = daylight_uv(mired);
    const auto q = daylight_uv(mired + 1.0);
    double nu = -(q[1] - p[1]), nv = q[0] - p[0];
    const double length = std::sqrt(nu * nu + nv * nv);
    if (nv < 0) nu = -nu, nv = -nv;  // the green side lies toward +v
    const double u = p[0] + duv * nu / length, v = p[1] + duv * nv / length;
    const double d = 2.0 * u - 8.0 * v + 4.0;
    const double x = 3.0 * u / d, y = 2.0 * v / d;
    return {float(x / y), 1.0f, float((1.0 - x - y) / y)};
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
    Matrix gains{};
    for (int i = 0; i < 3; ++i) gains[4 * i] = target[i] / source[i];
    const Matrix a = multiply(xyz_to_rec709, multiply(cone_to_xyz, multiply(gains, multiply(xyz_to_cone, rec709_to_xyz))));
    const auto white = apply(a, {1.0f, 1.0f, 1.0f});
    const float y = luminance(white[0], white[1], white[2]);
    Matrix m = a;
    for (float& e : m) e /= y;
    return m;
}

VELOTONE_COLOR_INLINE void adapt(const Planes& p, const Matrix& m) {
    float* __restrict r = p.r;
    float* __restrict g = p.g;
    float* __restrict b = p.b;
    for (uint32_t i = 0; i < p.count; ++i) {
        const float x = r[i], y = g[i], z = b[i];
        r[i] = m[0] * x + m[1] * y + m[2] * z;
        g[i] = m[3] * x + m[4] * y + m[5] * z;
        b[i] = m[6] * x + m[7] * y + m[8] * z;
    }
}

// rgb_out = encode(M decode(rgb_in)) with the adaptation matrix M above;
// alpha unchanged.
// 0 source, 1 destination, 2 float temperature (-0.8 to 0.8, 0 neutral),
// 3 float tint (-0.8 to 0.8, 0 neutral).
void white_balance_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const Matrix m = adaptation(value<float>(a, 2), value<float>(a, 3));
    transform_rows(a, begin, end, [&](const Planes& p, uint32_t, uint32_t) VELOTONE_INLINE_LAMBDA {
        decode_planes(p);
        adapt(p, m);
        encode_planes(p);
    });
}

}  // namespace

VELOTONE_KERNEL("kernel_white_balance", white_balance_rows, reads_own_pixel_only,
                texture_argument("source", 0, Access::read), texture_argument("destination", 1, Access::write),
                buffer_argument("temperature", 2), buffer_argument("tint", 3));

}  // namespace velotone::kernels::color
