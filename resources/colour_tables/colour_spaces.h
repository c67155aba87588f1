#pragma once

// The colour spaces of the compiled-in stream tables and the formulas that
// fill them. Every table is a 65^3 grid of RGBA floats over input colours
// (r, g, b) / 64, alpha 1, every value clamped to 0..1.
//
// The chain's working encoding keeps a source's colours in the source's own
// primaries, as Rec.2020 pictures enter it unconverted: each channel v =
// sign(L) |L|^(1/2.2) of display light L (1 the display's white, 0.18
// middle grey) for a display-referred source, or the channel's code through
// its view curve (clut/view_curve.h) for a scene-referred one, carried
// unclamped from the input transform to the output transform: light above
// white stays above 1 wherever a stage or a transfer function puts it
// there. The "rec_709_g22" space is this encoding, so Rec.709 pictures
// enter as they are. So every table works channel by channel: a colour
// inside the source's gamut stays the colour it was, and a table's grey
// axis is the whole of it.
//
// The spaces:
//   ACEScct  ACEScct(L) = 10.5402377416545 L + 0.0729055341958355 up to
//            L = 2^-7, above it (log2 L + 9.72) / 17.52, on the AP1
//            primaries.
//   MRG WG   this product's wide gamut, coded with the working 2.2 power
//            (MRG WG/Rec709), so its codes are working values; or with the
//            log encoding I(L) = (log2 L + 6) / 12 (MRG WG/Intermediate),
//            shown through a view curve.
//   Cineon   printing density code values c = CV / 1023, reference black
//            CV 95 (c_b = 95 / 1023).
//
// The tables, first (direction 0, out of the working encoding; for Cineon
// into it) and second (direction 1), per channel, for a working value w
// and a code c:
//   ACEScct first, working -> ACEScct: c = V_A^-1(w).
//   ACEScct second, ACEScct -> working: w = V_A(c).
//     V_A: clut/view_curve.h, aces_cct_view(): the 13 stops from code
//     x0 = 0.093874 to x1 = 0.784588 onto working 0 to 1. Codes outside
//     [x0, x1] show below 0 and above 1, which a table cannot hold: its
//     entries clamp, and the stream transform kernel, told the space is
//     ACEScct, carries those codes with the curve itself (beyond 0..1 both
//     ways). ACEScct codes run from 0 up to 1.468 (half-float light).
//   MRG WG/Rec709 first and second: c = w, w = c.
//   MRG WG/Intermediate first, working -> Intermediate: c = V_I^-1(w);
//   second, Intermediate -> working: w = V_I(c).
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
