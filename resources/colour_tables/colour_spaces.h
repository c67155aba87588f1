#pragma once

// The colour spaces of the compiled-in stream tables and the formulas that
// fill them. Every table is a 65^3 grid of RGBA floats over input colours
// (r, g, b) / 64, alpha 1, every value clamped to 0..1.
//
// The chain's working encoding: Rec.709 primaries with a D65 white, each
// channel a pure 2.2 power of linear light, V = L^(1 / 2.2) for L in 0..1
// (the "rec_709_g22" space that the chain passes through untouched).
//
// The pairs, first table (direction 0, out of the working encoding where the
// space is an input space) and second table (direction 1):
//   ACEScct          first: working -> ACEScct; second: ACEScct -> working.
//                    ACEScct is the published encoding: below 2^-7 the line
//                    10.5402377416545 L + 0.0729055341958355, above it
//                    (log2 L + 9.72) / 17.52, on the AP1 primaries
//                    (0.713, 0.293), (0.165, 0.830), (0.128, 0.044) with the
//                    white (0.32168, 0.33767), adapted to D65 with the
//                    Bradford transform.
//   MRG WG/Rec709    first: working -> MRG WG; second: MRG WG -> working.
//                    MRG WG is this product's wide gamut: primaries
//                    (0.7100, 0.2900), (0.1700, 0.8000), (0.1350, 0.0400),
//                    white D65, which hold the Rec.709 gamut, so working
//                    colours stay in 0..1; here encoded with the working
//                    2.2 power.
//   MRG WG/Intermediate  first: working -> intermediate; second:
//                    intermediate -> working. The MRG WG primaries with the
//                    intermediate log encoding I = (log2 L + 10) / 14 (white
//                    at 10/14, four stops of headroom up to I = 1) and below
//                    the point where it touches it, the straight line through
//                    black, I = s L (L_t = 2^(1/ln 2 - 10), s = 1 / (14 ln 2 L_t)).
//   Cineon           first: Cineon film log -> working; second: working ->
//                    Cineon film log. Printing density code values CV = 1023 c:
//                    reference white 685, reference black 95, 0.002 density
//                    per code value, negative gamma 0.6, so
//                    L = (10^((CV - 685) 0.002 / 0.6) - k) / (1 - k) with
//                    k = 10^((95 - 685) 0.002 / 0.6); no primaries change.
// Values that a direction cannot reach are clamped (linear light to 0..1
// before the working encoding, codes to 0..1), so each pair inverts itself
// over the colours both tables share.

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

// The transfer curves, from linear light to code value and back.
double working_encode(double linear);
double working_decode(double code);
double aces_cct_encode(double linear);
double aces_cct_decode(double code);
double intermediate_encode(double linear);
double intermediate_decode(double code);
double cineon_encode(double linear);
double cineon_decode(double code);

// The file of one table: the 32-bit entries per axis (65) at offset 0, the
// 64-bit channel count (4) at offset 8, then the 65^3 entries of four
// floats, red fastest, then green, then blue.
std::array<uint8_t, 16> table_header();

}  // namespace velotone::colour_tables
