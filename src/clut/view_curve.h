#pragma once

// The view curves of the compiled-in colour tables: how a scene-referred log
// code x (ACEScct, Cineon, the intermediate log) shows in the chain's
// working encoding. No transfer curve alone takes these codes there with
// their black, white and mid-tones where the chain wants them (working 0.5
// shows scene light 0.275 out of ACEScct but 0.314 out of Cineon print
// density), so each space has a curve of its own, a straight line plus an
// S-curve in its code over the range [x0, x1] that its view covers:
//   V(x) = a (x - x0) + b (tanh((x - m) / s) - tanh((x0 - m) / s)),
// rising from V(x0) = 0 to the view's top V(x1); a, b (both positive, so V
// rises everywhere) and m follow from the top and two mid-tone anchors
// (x, V(x)), which set where middle grey sits and how much contrast it
// has; the width s is the curve's own. Beyond [x0, x1] the same formula
// continues the curve: below the view it falls under 0, above it rises
// over the top, with slopes that tend to a. The generator of the tables
// and the stream transform kernel, which carries ACEScct codes beyond what
// a table can hold, evaluate one and the same curve.

#include <cmath>

namespace velotone::colour_tables {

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

class ViewCurve {
public:
    struct Anchor {
        double x, v;
    };

    // The curve of width s with V(x1) = top through both anchors: for a
    // centre m, a and b follow from the top and the first anchor (two
    // linear equations); m is where the second anchor is met as well, with a
    // and b positive. The centres are scanned over the code range for that
    // crossing.
    ViewCurve(double x0, double x1, double top, double width, Anchor first, Anchor second)
        : x0_(x0), x1_(x1), s_(width) {
        const auto miss = [&](double m) {
            const ViewCurve curve(x0, x1, top, width, first, m);
            return curve.a_ > 0.0 && curve.b_ > 0.0 ? curve(second.x) - second.v : std::nan("");
        };
        constexpr int steps = 1000;
        for (int i = 0; i < steps; ++i) {
            const double lo = x0 + (x1 - x0) * i / steps, hi = x0 + (x1 - x0) * (i + 1) / steps;
            const double at_lo = miss(lo), at_hi = miss(hi);
            if (std::isnan(at_lo) || std::isnan(at_hi) || std::signbit(at_lo) == std::signbit(at_hi)) continue;
            *this = ViewCurve(x0, x1, top, width, first, root(miss, lo, hi));
            return;
        }
        a_ = b_ = std::nan("");  // no such curve: the tables would be NaN, which the tests catch
    }

    // V(x) for any x, the view's range and beyond.
    double operator()(double x) const { return a_ * (x - x0_) + b_ * (shape(x) - shape(x0_)); }
    // The x in [x0, x1] where V reaches v; an end for v beyond the view.
    double inverse(double v) const { return solve_rising(*this, v, x0_, x1_); }

    double x0() const { return x0_; }
    double x1() const { return x1_; }
    double a() const { return a_; }
    double b() const { return b_; }
    double centre() const { return m_; }
    double width() const { return s_; }

private:
    // The curve of centre m with V(x1) = top through the anchor.
    ViewCurve(double x0, double x1, double top, double width, Anchor anchor, double m)
        : x0_(x0), x1_(x1), s_(width), m_(m) {
        const double span = x1 - x0, rise = shape(x1) - shape(x0);
        const double at = anchor.x - x0, at_rise = shape(anchor.x) - shape(x0);
        const double det = span * at_rise - rise * at;
        a_ = (top * at_rise - rise * anchor.v) / det;
        b_ = (span * anchor.v - at * top) / det;
    }

    double shape(double x) const { return std::tanh((x - m_) / s_); }

    double x0_, x1_, s_, m_ = 0.0, a_ = 0.0, b_ = 0.0;
};

// The view of ACEScct codes: the 13 stops from 0.093874 to 0.784588
// (ACEScct of scene light 0.18 2^-6.5 and 0.18 2^6.5, to within 1e-5) onto
// working 0 to 1, code 0.448569 (scene light 0.275) at 0.5 and code 0.5 at
// 0.673373. Its width, 0.04, keeps the slope beyond the view at 1.07: above
// the top the working values exceed 1, where half floats step by 2^-10, and
// a slope above 1 keeps neighbouring 10-bit codes apart there.
inline const ViewCurve& aces_cct_view() {
    static const ViewCurve view(0.093874, 0.784588, 1.0, 0.04, {0.448569, 0.5}, {0.5, 0.673373});
    return view;
}

}  // namespace velotone::colour_tables
