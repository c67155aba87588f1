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

// The working encoding, sign(L) |L|^(1/2.2), and its decoding.
double working_encode(double linear) { return std::copysign(std::pow(std::fabs(linear), 1.0 / 2.2), linear); }
double working_decode(double code) { return std::copysign(std::pow(std::fabs(code), 2.2), code); }

constexpr double aces_cct_break = 0.0078125;
constexpr double aces_cct_slope = 10.5402377416545;
constexpr double aces_cct_offset = 0.0729055341958355;

double aces_cct_encode(double linear) {
    return linear <= aces_cct_break ? aces_cct_slope * linear + aces_cct_offset : (std::log2(linear) + 9.72) / 17.52;
}

double aces_cct_decode(double code) {
    const double toe_top = aces_cct_slope * aces_cct_break + aces_cct_offset;
    if (code <= toe_top) return (code - aces_cct_offset) / aces_cct_slope;
    return std::exp2(code * 17.52 - 9.72);
}

// The intermediate log, (log2 L + 6) / 12, and below its tangent point the
// line through black.
double intermediate_toe() { return std::exp2(1.0 / std::log(2.0) - 6.0); }

double intermediate_encode(double linear) {
    const double toe = intermediate_toe();
    if (linear <= toe) return linear / (12.0 * std::log(2.0) * toe);
    return (std::log2(linear) + 6.0) / 12.0;
}

double intermediate_decode(double code) {
    const double toe = intermediate_toe();
    if (code <= 1.0 / (12.0 * std::log(2.0))) return code * 12.0 * std::log(2.0) * toe;
    return std::exp2(code * 12.0 - 6.0);
}

constexpr double cineon_black = 95.0 / 1023.0;

// The x in [lo, hi] where f changes sign (f(lo) and f(hi) of opposite
// signs), by bisection.
template <typename F>
double root(const F& f, double lo, double hi) {
    const bool rising = f(lo) < 0.0;
    for (int i = 0; i < 64; ++i) {
        const double mid = 0.5 * (lo + hi);
        ((f(mid) < 0.0) == rising ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// The x in [lo, hi] where the rising f reaches y; an end when y lies beyond.
template <typename F>
double solve_rising(const F& f, double y, double lo, double hi) {
    if (f(lo) >= y) return lo;
    if (f(hi) <= y) return hi;
    return root([&](double x) { return f(x) - y; }, lo, hi);
}

// A view curve (colour_spaces.h): V(x) = a (x - x0) + b (tanh((x - m) / s)
// - tanh((x0 - m) / s)) on [x0, x1], s = 0.1.
class ViewCurve {
public:
    struct Anchor {
        double x, v;
    };

    // The curve with V(x1) = top through both anchors: for a centre m, a
    // and b follow from the top and the first anchor (two linear equations);
    // m is where the second anchor is met as well, with a and b positive.
    // The centres are scanned over the code range for that crossing.
    ViewCurve(double x0, double x1, double top, Anchor first, Anchor second) : x0_(x0), x1_(x1) {
        const auto miss = [&](double m) {
            const ViewCurve curve(x0, x1, top, first, m);
            return curve.a_ > 0.0 && curve.b_ > 0.0 ? curve(second.x) - second.v : std::nan("");
        };
        constexpr int steps = 1000;
        for (int i = 0; i < steps; ++i) {
            const double lo = x0 + (x1 - x0) * i / steps, hi = x0 + (x1 - x0) * (i + 1) / steps;
            const double at_lo = miss(lo), at_hi = miss(hi);
            if (std::isnan(at_lo) || std::isnan(at_hi) || std::signbit(at_lo) == std::signbit(at_hi)) continue;
            *this = ViewCurve(x0, x1, top, first, root(miss, lo, hi));
            return;
        }
        a_ = b_ = std::nan("");  // no such curve: the tables would be NaN, which the tests catch
    }

    double operator()(double x) const { return a_ * (x - x0_) + b_ * (shape(x) - shape(x0_)); }
    double inverse(double v) const { return solve_rising(*this, v, x0_, x1_); }

private:
    static constexpr double width = 0.1;

    // The curve of centre m with V(x1) = top through the anchor.
    ViewCurve(double x0, double x1, double top, Anchor anchor, double m) : x0_(x0), x1_(x1), m_(m) {
        const double span = x1 - x0, rise = shape(x1) - shape(x0);
        const double at = anchor.x - x0, at_rise = shape(anchor.x) - shape(x0);
        const double det = span * at_rise - rise * at;
        a_ = (top * at_rise - rise * anchor.v) / det;
        b_ = (span * anchor.v - at * top) / det;
    }

    double shape(double x) const { return std::tanh((x - m_) / width); }

    double x0_, x1_, m_ = 0.0, a_ = 0.0, b_ = 0.0;
};

// The view of ACEScct: 13 stops about middle grey.
const ViewCurve& aces_cct_view() {
    static const ViewCurve view(aces_cct_encode(0.18 * std::exp2(-6.5)), aces_cct_encode(0.18 * std::exp2(6.5)), 1.0,
                                {0.448569, 0.5}, {0.5, 0.673373});
    return view;
}

const ViewCurve& intermediate_view() {
    static const ViewCurve view(0.0, 1.0, 0.996948, {0.367971, 0.5}, {0.5, 0.703975});
    return view;
}

const ViewCurve& cineon_view() {
    static const ViewCurve view(cineon_black, 1.0, 1.0, {0.5, 0.458969}, {0.524926, 0.5});
    return view;
}

// The roll-off R of ACEScct codes onto the view's range (colour_spaces.h).
class AcesCctRollOff {
public:
    AcesCctRollOff()
        : black_(aces_cct_encode(0.18 * std::exp2(-6.5))),
          white_(aces_cct_encode(0.18 * std::exp2(6.5))),
          low_(aces_cct_encode(aces_cct_break)),
          high_(aces_cct_encode(0.18 * std::exp2(4.0))),
          k_low_(rate(low_ / (low_ - black_))),
          k_high_(rate((1.0 - high_) / (white_ - high_))) {}

    double operator()(double x) const {
        x = unit(x);
        if (x > high_) return high_ + (white_ - high_) * fold((x - high_) / (1.0 - high_), k_high_);
        if (x < low_) return low_ - (low_ - black_) * fold((low_ - x) / low_, k_low_);
        return x;
    }

private:
    static double fold(double t, double k) { return (1.0 - std::exp(-k * t)) / (1.0 - std::exp(-k)); }
    // The k with k / (1 - e^(-k)) = ratio: f(t, k) then leaves the join with
    // slope 1.
    static double rate(double ratio) {
        return solve_rising([](double k) { return k / (1.0 - std::exp(-k)); }, ratio, 1e-6, 50.0);
    }

    double black_, white_, low_, high_, k_low_, k_high_;
};

double aces_cct_roll_off(double code) {
    static const AcesCctRollOff roll_off;
    return roll_off(code);
}

double aces_cct_to_working(double code) { return aces_cct_view()(aces_cct_roll_off(code)); }
double working_to_aces_cct(double working) { return aces_cct_view().inverse(working); }
double intermediate_to_working(double code) { return intermediate_view()(unit(code)); }
double working_to_intermediate(double working) { return intermediate_view().inverse(working); }
double cineon_to_working(double code) { return code <= cineon_black ? 0.0 : cineon_view()(code); }
double working_to_cineon(double working) { return cineon_view().inverse(working); }

}  // namespace

std::string_view table_name(Table table) {
    static constexpr std::string_view names[table_count] = {
        "aces_cct_first",           "aces_cct_second",           "mrg_wg_rec709_first", "mrg_wg_rec709_second",
        "mrg_wg_intermediate_first", "mrg_wg_intermediate_second", "cineon_first",        "cineon_second"};
    return names[int(table)];
}

Rgb evaluate(Table table, Rgb c) {
    c = each(c, unit);
    Rgb out;
    switch (table) {
    case Table::aces_cct_first:
        out = each(rec709_to_ap1() * each(each(c, working_to_aces_cct), aces_cct_decode), aces_cct_encode);
        break;
    case Table::aces_cct_second:
        out = each(each(ap1_to_rec709() * each(c, aces_cct_decode), aces_cct_encode), aces_cct_to_working);
        break;
    case Table::mrg_wg_rec709_first:
        out = each(rec709_to_mrg_wg() * each(c, working_decode), working_encode);
        break;
    case Table::mrg_wg_rec709_second:
        out = each(mrg_wg_to_rec709() * each(c, working_decode), working_encode);
        break;
    case Table::mrg_wg_intermediate_first:
        out = each(rec709_to_mrg_wg() * each(each(c, working_to_intermediate), intermediate_decode),
                   intermediate_encode);
        break;
    case Table::mrg_wg_intermediate_second:
        out = each(each(mrg_wg_to_rec709() * each(c, intermediate_decode), intermediate_encode),
                   intermediate_to_working);
        break;
    case Table::cineon_first: out = each(c, cineon_to_working); break;
    case Table::cineon_second: out = each(c, working_to_cineon); break;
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
