#include "colour_tables/colour_spaces.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velotone::colour_tables {

namespace {

struct Matrix {
    double m[3][3];

    Rgb operator*(const Rgb& c) const {
        return {m[0][0] * c.r + m[0][1] * c.g + m[0][2] * c.b, m[1][0] * c.r + m[1][1] * c.g + m[1][2] * c.b,
                m[2][0] * c.r + m[2][1] * c.g + m[2][2] * c.b};
    }
    Matrix operator*(const Matrix& o) const {
        Matrix p{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) p.m[i][j] += m[i][k] * o.m[k][j];
        return p;
    }
    Matrix inverse() const {
        const double a = m[0][0], b = m[0][1], c = m[0][2], d = m[1][0], e = m[1][1], f = m[1][2], g = m[2][0],
                     h = m[2][1], i = m[2][2];
        const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
        return {{{(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det},
                 {(f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det},
                 {(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det}}};
    }
};

struct Chromaticity {
    double x, y;
};

struct Primaries {
    Chromaticity red, green, blue, white;
};

constexpr Chromaticity d65{0.3127, 0.3290};
constexpr Chromaticity aces_white{0.32168, 0.33767};
constexpr Primaries rec709{{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, d65};
constexpr Primaries ap1{{0.713, 0.293}, {0.165, 0.830}, {0.128, 0.044}, aces_white};
constexpr Primaries mrg_wg{{0.7100, 0.2900}, {0.1700, 0.8000}, {0.1350, 0.0400}, d65};

Rgb xyz_of(Chromaticity c) { return {c.x / c.y, 1.0, (1.0 - c.x - c.y) / c.y}; }

// RGB to XYZ: the primaries' XYZ columns scaled so that RGB (1, 1, 1) is
// the white.
Matrix rgb_to_xyz(const Primaries& p) {
    const Rgb r = xyz_of(p.red), g = xyz_of(p.green), b = xyz_of(p.blue);
    const Matrix columns{{{r.r, g.r, b.r}, {r.g, g.g, b.g}, {r.b, g.b, b.b}}};
    const Rgb s = columns.inverse() * xyz_of(p.white);
    return {{{r.r * s.r, g.r * s.g, b.r * s.b}, {r.g * s.r, g.g * s.g, b.g * s.b}, {r.b * s.r, g.b * s.g, b.b * s.b}}};
}

// The Bradford chromatic adaptation from one white to another.
Matrix bradford(Chromaticity from, Chromaticity to) {
    const Matrix cone{{{0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}}};
    const Rgb a = cone * xyz_of(from), b = cone * xyz_of(to);
    const Matrix scale{{{b.r / a.r, 0, 0}, {0, b.g / a.g, 0}, {0, 0, b.b / a.b}}};
    return cone.inverse() * scale * cone;
}

// Linear Rec.709 to linear `target`, adapting the white when it differs.
Matrix from_rec709(const Primaries& target) {
    return rgb_to_xyz(target).inverse() * bradford(rec709.white, target.white) * rgb_to_xyz(rec709);
}

const Matrix& rec709_to_ap1() {
    static const Matrix m = from_rec709(ap1);
    return m;
}
const Matrix& ap1_to_rec709() {
    static const Matrix m = rec709_to_ap1().inverse();
    return m;
}
const Matrix& rec709_to_mrg_wg() {
    static const Matrix m = from_rec709(mrg_wg);
    return m;
}
const Matrix& mrg_wg_to_rec709() {
    static const Matrix m = rec709_to_mrg_wg().inverse();
    return m;
}

double unit(double v) { return std::clamp(v, 0.0, 1.0); }

Rgb each(Rgb c, double (*f)(double)) { return {f(c.r), f(c.g), f(c.b)}; }

// Working colour to linear Rec.709 and back (linear clamped to 0..1).
Rgb working_to_linear(Rgb c) { return each(c, working_decode); }
Rgb linear_to_working(Rgb c) { return each(each(c, unit), working_encode); }

constexpr double aces_cct_break = 0.0078125;
constexpr double aces_cct_slope = 10.5402377416545;
constexpr double aces_cct_offset = 0.0729055341958355;

constexpr double cineon_white = 685.0, cineon_black = 95.0, cineon_density = 0.002, cineon_gamma = 0.6;
double cineon_black_offset() { return std::pow(10.0, (cineon_black - cineon_white) * cineon_density / cineon_gamma); }

// The tangent point of the intermediate log's toe line.
double intermediate_toe() { return std::exp2(1.0 / std::log(2.0) - 10.0); }

}  // namespace

std::string_view table_name(Table table) {
    static constexpr std::string_view names[table_count] = {
        "aces_cct_first",           "aces_cct_second",           "mrg_wg_rec709_first", "mrg_wg_rec709_second",
        "mrg_wg_intermediate_first", "mrg_wg_intermediate_second", "cineon_first",        "cineon_second"};
    return names[int(table)];
}

double working_encode(double linear) { return linear > 0.0 ? std::pow(linear, 1.0 / 2.2) : 0.0; }
double working_decode(double code) { return code > 0.0 ? std::pow(code, 2.2) : 0.0; }

double aces_cct_encode(double linear) {
    return linear <= aces_cct_break ? aces_cct_slope * linear + aces_cct_offset : (std::log2(linear) + 9.72) / 17.52;
}

double aces_cct_decode(double code) {
    const double toe_top = aces_cct_slope * aces_cct_break + aces_cct_offset;
    if (code <= toe_top) return (code - aces_cct_offset) / aces_cct_slope;
    return std::min(std::exp2(code * 17.52 - 9.72), 65504.0);
}

double intermediate_encode(double linear) {
    const double toe = intermediate_toe();
    if (linear <= toe) return linear / (14.0 * std::log(2.0) * toe);
    return (std::log2(linear) + 10.0) / 14.0;
}

double intermediate_decode(double code) {
    const double toe = intermediate_toe();
    const double toe_code = (std::log2(toe) + 10.0) / 14.0;
    if (code <= toe_code) return code * 14.0 * std::log(2.0) * toe;
    return std::exp2(code * 14.0 - 10.0);
}

double cineon_encode(double linear) {
    const double k = cineon_black_offset();
    const double exposure = std::max(linear * (1.0 - k) + k, 1e-12);
    return (cineon_white + std::log10(exposure) * cineon_gamma / cineon_density) / 1023.0;
}

double cineon_decode(double code) {
    const double k = cineon_black_offset();
    return (std::pow(10.0, (code * 1023.0 - cineon_white) * cineon_density / cineon_gamma) - k) / (1.0 - k);
}

Rgb evaluate(Table table, Rgb c) {
    Rgb out;
    switch (table) {
    case Table::aces_cct_first: out = each(rec709_to_ap1() * working_to_linear(c), aces_cct_encode); break;
    case Table::aces_cct_second: out = linear_to_working(ap1_to_rec709() * each(c, aces_cct_decode)); break;
    case Table::mrg_wg_rec709_first:
        out = each(each(rec709_to_mrg_wg() * working_to_linear(c), unit), working_encode);
        break;
    case Table::mrg_wg_rec709_second: out = linear_to_working(mrg_wg_to_rec709() * working_to_linear(c)); break;
    case Table::mrg_wg_intermediate_first:
        out = each(each(rec709_to_mrg_wg() * working_to_linear(c), unit), intermediate_encode);
        break;
    case Table::mrg_wg_intermediate_second:
        out = linear_to_working(mrg_wg_to_rec709() * each(c, intermediate_decode));
        break;
    case Table::cineon_first: out = linear_to_working(each(c, cineon_decode)); break;
    case Table::cineon_second: out = each(working_to_linear(c), cineon_encode); break;
    }
    return each(out, unit);
}

std::array<uint8_t, 16> table_header() {
    std::array<uint8_t, 16> header{};
    const int32_t size = grid_size;
    const int64_t channels = 4;
    std::memcpy(header.data(), &size, 4);
    std::memcpy(header.data() + 8, &channels, 8);
    return header;
}

}  // namespace velotone::colour_tables
