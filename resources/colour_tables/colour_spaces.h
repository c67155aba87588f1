#pragma once

// The colour spaces of the compiled-in stream tables and the formulas that
// fill them. Every table is a 65^3 grid of RGBA floats over input colours
// (r, g, b) / 64, alpha 1, every value clamped to 0..1.
//
// The chain's working encoding: Rec.709 primaries with a D65 white, each
// channel v = sign(L) |L|^(1/2.2) of display light L (1 the display's
// white, 0.18 middle grey), carried unclamped from the input transform to
// the output transform: light above white stays above 1 wherever a stage
// or a transfer function puts it there. The "rec_709_g22" space is this
// encoding, so Rec.709 pictures enter as they are. A table can only give
// values in 0..1, so a space with more range than the display's reaches the
// working encoding through a curve that brings its whole range into 0..1.
//
// The spaces:
//   ACEScct  ACEScct(L) = 10.5402377416545 L + 0.0729055341958355 up to
//            L = 2^-7, above it (log2 L + 9.72) / 17.52, on the AP1
//            primaries (0.713, 0.293), (0.165, 0.830), (0.128, 0.044),
//            white (0.32168, 0.33767), adapted to D65 with Bradford.
//   MRG WG   this product's wide gamut: primaries (0.7100, 0.2900),
//            (0.1700, 0.8000), (0.1350, 0.0400), white D65; it holds the
//            Rec.709 gamut, so working colours stay in range. MRG WG/Rec709
//            codes it with the working 2.2 power, so its grey is the
//            working grey.
//   Intermediate  the MRG WG primaries with the log encoding
//            I(L) = (log2 L + 6) / 12, scene light 1 at 0.5 and six stops
//            either side, and below its tangent point L_t = 2^(1/ln 2 - 6)
//            the straight line through black, I = L / (12 ln 2 L_t).
//   Cineon   printing density code values c = CV / 1023, reference black
//            CV 95 (c_b = 95 / 1023), no primaries change.
//
// Scene-referred codes (ACEScct, Intermediate, Cineon) are shown in the
// working encoding by a view curve: no transfer curve alone takes them
// there with their black, white and mid-tones where the chain wants them
// (working 0.5 shows scene light 0.275 out of ACEScct but 0.314 out of
// Cineon print density), so each space has its own, a gentle S-curve in its
// log code x over the code range [x0, x1] that the view covers:
//   V(x) = a (x - x0) + b (tanh((x - m) / s) - tanh((x0 - m) / s)),
// s = 0.1, rising from V(x0) = 0 to the view's top V(x1); a, b (both
// positive, so V rises) and m follow from the top and two mid-tone anchors
// (x, V(x)), which set where middle grey sits and how much contrast it has.
// Colours go through the view channel by channel in Rec.709 primaries: a
// space's linear light is converted to linear Rec.709 and each channel
// coded again with the space's curve before the view applies.
//
// The tables, first (direction 0, out of the working encoding; for Cineon
// into it) and second (direction 1), for a working colour w and a coded
// colour c (per channel; M the primaries conversion in linear light, D the
// space's decoding, E its encoding):
//   ACEScct first, working -> ACEScct: c = E(M_709->AP1 D(V_A^-1(w))).
//   ACEScct second, ACEScct -> working: w = V_A(R(E(M_AP1->709 D(c)))).
//     V_A: x0 = ACEScct(0.18 2^-6.5), x1 = ACEScct(0.18 2^6.5) (13 stops
//     about middle grey, top 1), anchors (0.448569, 0.5), (0.5, 0.673373).
//     The output shows only this 13-stop range (ACEScct 0.0939 to 0.7846),
//     while ACEScct codes run from 0 to 1; R is the roll-off that keeps
//     every code: the identity on [x_lo, x_hi] = [ACEScct(2^-7),
//     ACEScct(0.18 2^4)], and beyond it the codes down to 0 and up to 1
//     rolled smoothly (slope 1 at the joins, still a tenth at 0 and 1, so
//     that steps of 0.01 stay apart in half floats) onto [x0, x_lo] and
//     [x_hi, x1]:
//       R(x) = x_hi + (x1 - x_hi) f((x - x_hi) / (1 - x_hi), k_hi) above,
//       R(x) = x_lo - (x_lo - x0) f((x_lo - x) / x_lo, k_lo) below,
//       f(t, k) = (1 - e^(-k t)) / (1 - e^(-k)), k solving
//       k / (1 - e^(-k)) = the span ratio ((1 - x_hi) / (x1 - x_hi) and
//       x_lo / (x_lo - x0)), codes clamped to 0..1 first.
//     So the pair is a round trip where R is the identity (ACEScct codes of
//     scene light 2^-7 to 0.18 2^4 come back as they went in), and a ramp
//     of ACEScct codes from 0 to 1 comes back strictly increasing, its ends
//     rolled into the 13 stops instead of clipped.
//   MRG WG/Rec709 first, working -> MRG WG: c = e(M_709->WG d(w)), with
//     d and e the working decoding and encoding; second, MRG WG ->
//     working: w = e(M_WG->709 d(c)), clamped. A round trip for every
//     working colour, and for MRG WG colours inside Rec.709.
//   MRG WG/Intermediate first, working -> Intermediate:
//     c = I(M_709->WG I^-1(V_I^-1(w)));
//   second, Intermediate -> working: w = V_I(clamp(I(M_WG->709 I^-1(c)))).
//     V_I: x0 = 0, x1 = 1, top 0.996948 (the intermediate's brightest code,
//     scene light 64, sits just under the working white), anchors
//     (0.367971, 0.5), (0.5, 0.703975). Working values above 0.996948 lie
//     beyond the intermediate and clip to code 1; everything else round
//     trips both ways.
//   Cineon first, Cineon -> working: w = V_C(c) for c >= c_b, 0 below (the
//     codes under reference black hold less light than none).
//   Cineon second, working -> Cineon: c = V_C^-1(w).
//     V_C: x0 = c_b, x1 = 1, top 1, anchors (0.5, 0.458969),
//     (0.524926, 0.5). Working -> Cineon -> working is a round trip for
//     every value, and Cineon -> working -> Cineon for codes from c_b up.

#include <array>
#include <cstdint>
#include <string_view>

namespace velotone::colour_tables {

inline constexpr int grid_size = 65;
inline constexpr int table_count = 8;

// The tables in the order they are compiled in.
enum class Table : int {
    aces_cct_first,
    aces_cct_second,
    mrg_wg_rec709_first,
    mrg_wg_rec709_second,
    mrg_wg_intermediate_first,
    mrg_wg_intermediate_second,
    cineon_first,
    cineon_second,
};

std::string_view table_name(Table table);

struct Rgb {
    double r = 0.0, g = 0.0, b = 0.0;
};

// The table's entry for an input colour in 0..1, clamped to 0..1.
Rgb evaluate(Table table, Rgb colour);

// The file of one table: the 32-bit entries per axis (65) at offset 0, the
// 64-bit channel count (4) at offset 8, then the 65^3 entries of four
// floats, red fastest, then green, then blue.
std::array<uint8_t, 16> table_header();

}  // namespace velotone::colour_tables
