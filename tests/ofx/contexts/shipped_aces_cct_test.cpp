// An ACEScct source through the shipped bundle, with every tool off and
// then with the monitors on, against the published ACEScct curve and
// colour matrices computed here from the published chromaticities: codes
// and colours inside AP1 come back as they went in, every 10-bit code stays
// apart in the default precision, and the monitors read the 13-stop view
// with its highlights flagged.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "ofx/contexts/shipped_render.h"

namespace velotone::testing {
namespace {

using host::Image;
using Colour = std::array<float, 3>;

constexpr const char* precisions[] = {"normal", "half"};

// ACEScct of scene-linear light.
double aces_cct(double linear) {
    return linear <= 0.0078125 ? 10.5402377416545 * linear + 0.0729055341958355 : (std::log2(linear) + 9.72) / 17.52;
}

// The ACEScct codes of the view's bottom and top (the telling rows of its
// first table: ACEScct of 0.18 2^-6.5 and 0.18 2^6.5 to within 1e-5) and
// the working value of code 0.5 (the middle entry of its second table).
constexpr double view_bottom = 0.093874, view_top = 0.784588, level_of_half_code = 0.673373;

// What a precision makes of a value on the way in: half precision stores
// the nearest half float.
float uploaded(float v, const std::string& precision) { return precision == "half" ? float(_Float16(v)) : v; }

// How far an ACEScct code may come back from where it went in. In float,
// 1e-4. In half precision, one step of the half floats at the code as it
// was uploaded; codes below 1/16 have working values between -0.1 and 0,
// where half floats step by up to 2^-14, so there that step.
double allowed(float code, const std::string& precision) {
    if (precision != "half") return 1e-4;
    int exponent = 0;
    std::frexp(std::max(std::fabs(code), 1.0f / 16.0f), &exponent);
    return std::ldexp(1.0, exponent - 11);
}

// An ACEScct picture with every tool off, in each precision: every
// channel of every pixel comes back as it went in.
void expect_back_as_it_went_in(const Image& in) {
    for (const char* precision : precisions) {
        SCOPED_TRACE(precision);
        ShippedRender shipped(precision);
        ASSERT_TRUE(shipped);
        shipped.set("inputSource", std::string("aces_cct_ap1"));
        const Image out = shipped.render(in);
        for (int y = 0; y < in.height(); ++y) {
            for (int x = 0; x < in.width(); ++x) {
                for (int c = 0; c < 3; ++c) {
                    const float code = in.pixel(x, y)[c];
                    ASSERT_NEAR(out.pixel(x, y)[c], uploaded(code, precision), allowed(code, precision))
                        << "code " << code << " channel " << c;
                }
            }
        }
    }
}

// Every code from 0 to 1.468 (the code of the largest half float) comes
// back, with every tool off.
TEST(ShippedAcesCct, CodesComeBackAsTheyWentIn) {
    constexpr int count = 2937;
    expect_back_as_it_went_in(picture(count, 2, [](int x, int) -> Colour {
        const float code = 1.468f * float(x) / float(count - 1);
        return {code, code, code};
    }));
}

// In the default precision a ramp of every 10-bit code from 0 to 1 comes
// back strictly rising: no two codes merge.
TEST(ShippedAcesCct, EveryTenBitCodeStaysApartInTheDefaultPrecision) {
    ShippedRender shipped("half");
    ASSERT_TRUE(shipped);
    shipped.set("inputSource", std::string("aces_cct_ap1"));
    const Image out = shipped.render(picture(1024, 1, [](int x, int) -> Colour {
        const float code = float(x) / 1023.0f;
        return {code, code, code};
    }));
    for (int x = 1; x < 1024; ++x) {
        for (int c = 0; c < 3; ++c) EXPECT_GT(out.pixel(x, 0)[c], out.pixel(x - 1, 0)[c]) << "code " << x << " / 1023";
    }
}

// Colour matrices from chromaticities: RGB to XYZ with RGB (1, 1, 1) the
// white, and the Bradford adaptation between two whites.
struct Xy {
    double x, y;
};
using Matrix = std::array<std::array<double, 3>, 3>;
using Vector = std::array<double, 3>;

Vector times(const Matrix& m, const Vector& v) {
    Vector r{};
    for (int i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return r;
}

Matrix times(const Matrix& a, const Matrix& b) {
    Matrix r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
    return r;
}

Matrix inverse(const Matrix& m) {
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Matrix r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int a = (j + 1) % 3, b = (j + 2) % 3, c = (i + 1) % 3, d = (i + 2) % 3;
            r[i][j] = (m[a][c] * m[b][d] - m[a][d] * m[b][c]) / det;
        }
    return r;
}

Vector xyz(Xy c) { return {c.x / c.y, 1.0, (1.0 - c.x - c.y) / c.y}; }

Matrix rgb_to_xyz(Xy red, Xy green, Xy blue, Xy white) {
    const Vector r = xyz(red), g = xyz(green), b = xyz(blue);
    const Matrix columns{{{r[0], g[0], b[0]}, {r[1], g[1], b[1]}, {r[2], g[2], b[2]}}};
    const Vector s = times(inverse(columns), xyz(white));
    Matrix m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = columns[i][j] * s[j];
    return m;
}

Matrix bradford(Xy from, Xy to) {
    const Matrix cone{{{0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}}};
    const Vector a = times(cone, xyz(from)), b = times(cone, xyz(to));
    const Matrix scale{{{b[0] / a[0], 0, 0}, {0, b[1] / a[1], 0}, {0, 0, b[2] / a[2]}}};
    return times(inverse(cone), times(scale, cone));
}

constexpr Xy d65{0.3127, 0.3290}, d60{0.32168, 0.33767};

// Linear light of a D65 space to linear AP1 (D60).
Matrix to_ap1(Xy red, Xy green, Xy blue) {
    const Matrix ap1 = rgb_to_xyz({0.713, 0.293}, {0.165, 0.830}, {0.128, 0.044}, d60);
    return times(inverse(ap1), times(bradford(d65, d60), rgb_to_xyz(red, green, blue, d65)));
}

Colour aces_cct_of(const Vector& ap1) {
    return {float(aces_cct(ap1[0])), float(aces_cct(ap1[1])), float(aces_cct(ap1[2]))};
}

// Colours inside AP1 come back in their own primaries, with every tool off:
// a P3 green at 0.36 linear (ACEScct 0.343, 0.465, 0.208), the AP1
// primaries at half level, a skin tone (the colour checker's light skin,
// sRGB 194, 150, 130), ACEScct (0.2, 0.6, 0.6), and colours of every
// combination of AP1 channels from 0 to the largest half float.
TEST(ShippedAcesCct, ColoursInsideAp1ComeBackInTheirPrimaries) {
    const Vector p3_green = times(to_ap1({0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}), Vector{0.0, 0.36, 0.0});
    const auto srgb = [](double byte) {
        const double v = byte / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const Vector skin =
        times(to_ap1({0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}), Vector{srgb(194), srgb(150), srgb(130)});
    std::vector<Colour> colours{aces_cct_of(p3_green),
                                aces_cct_of({0.5, 0.0, 0.0}),
                                aces_cct_of({0.0, 0.5, 0.0}),
                                aces_cct_of({0.0, 0.0, 0.5}),
                                aces_cct_of(skin),
                                {0.2f, 0.6f, 0.6f}};
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(colours[0][c], (Colour{0.343f, 0.465f, 0.208f}[c]), 1e-3);
    const double levels[] = {0.0, 0.002, 0.02, 0.18, 1.0, 16.0, 222.0, 65504.0};
    for (const double r : levels)
        for (const double g : levels)
            for (const double b : levels) colours.push_back(aces_cct_of({r, g, b}));
    expect_back_as_it_went_in(picture(int(colours.size()), 1, [&](int x, int) { return colours[std::size_t(x)]; }));
}

// Flat ACEScct frames through the monitors, in both precisions: the view's
// bottom reads 0 (black, crushed), code 0.5 the view's value for it, the
// view's top 1 and the codes above it more (white and above, clipped).
// Below the bottom reads below 0; half precision uploads code 0.0939 as
// 0.093872, just below the bottom. False colours paint their table's
// colours; clipping marks in the working encoding's white and black, which
// leave the chain as ACEScct's view top and bottom.
TEST(ShippedAcesCct, TheMonitorsReadTheViewAndFlagItsHighlights) {
    enum class Mark { none, crushed, clipped };
    const auto flat = [](float code) {
        return picture(16, 16, [&](int, int) -> Colour { return {code, code, code}; });
    };
    for (const char* precision : precisions) {
        ShippedRender false_colours(precision), clipping(precision);
        ASSERT_TRUE(false_colours && clipping);
        for (ShippedRender* each : {&false_colours, &clipping}) each->set("inputSource", std::string("aces_cct_ap1"));
        false_colours.set("falseColorEnabled", true);
        clipping.set("clippingColorsEnabled", true);
        for (const float code : {float(view_bottom), 0.0939f, 0.5f, float(view_top), 0.7846f, 0.9f, 1.0f}) {
            SCOPED_TRACE(::testing::Message() << precision << " code " << code);
            const float in = uploaded(code, precision);
            // The zone and the mark the code's level gives.
            int low_zone = zone_of_level(0.0f), high_zone = low_zone;
            Mark expected = Mark::crushed;
            if (in < float(view_bottom)) {
                low_zone = high_zone = 0;
            } else if (code == 0.5f) {
                low_zone = high_zone = zone_of_level(float(level_of_half_code));
                expected = Mark::none;
            } else if (in >= float(view_top)) {
                low_zone = zone_of_level(1.0f);
                high_zone = zone_count - 1;
                expected = Mark::clipped;
            }
            const Image coloured = false_colours.render(flat(code));
            const float* painted = coloured.pixel(12, 8);
            const auto miss = [&](const Zone& zone) {
                float most = 0.0f;
                for (int c = 0; c < 3; ++c) most = std::max(most, std::fabs(painted[c] - zone.colour[c]));
                return most;
            };
            const auto nearest = std::min_element(std::begin(zones), std::end(zones),
                                                  [&](const Zone& a, const Zone& b) { return miss(a) < miss(b); });
            EXPECT_LE(miss(*nearest), 1.0f / 255.0f);
            const int zone = int(nearest - std::begin(zones));
            EXPECT_GE(zone, low_zone);
            EXPECT_LE(zone, high_zone);
            // (12, 12) lies on a stripe of the crushed mark, (12, 8) between two.
            const Image marked = clipping.render(flat(code));
            const float on = marked.pixel(12, 12)[1], off = marked.pixel(12, 8)[1];
            const auto near = [](float v, double to) { return std::fabs(v - to) < 1e-3; };
            const Mark mark = near(on, view_top) && near(off, view_bottom) ? Mark::crushed
                              : near(on, view_top) && near(off, view_top)  ? Mark::clipped
                                                                           : Mark::none;
            EXPECT_EQ(mark, expected);
        }
    }
}

}  // namespace
}  // namespace velotone::testing
