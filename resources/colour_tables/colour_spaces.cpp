/*
 * Computes single entries of the colour tables and the header that goes before them. evaluate
 * clamps the input colour, runs one curve or its inverse over each channel separately, and clamps
 * the result again. Because no channel sees another, a grey input gives a grey output. The view
 * curves are function statics, built on first use and shared by later calls.
 */
#include "colour_tables/colour_spaces.h"

#include <algorithm>
#include <cstring>

#include "clut/view_curve.h"

namespace velotone::colour_tables {

namespace {

double unit(double v) { return std::clamp(v, 0.0, 1.0); }

template <typename F>
Rgb each(Rgb c, const F& f) {
    return {f(c.r), f(c.g), f(c.b)};
}

const ViewCurve& intermediate_view() {
    static const ViewCurve view(0.0, 1.0, 0.996948, 0.1, {0.367971, 0.5}, {0.5, 0.703975});
    return view;
}

// Serves both as the start of the Cineon curve and as the cutoff in cineon_to_working, so the two
// stay equal.
constexpr double cineon_black = 95.0 / 1023.0;

const ViewCurve& cineon_view() {
    static const ViewCurve view(cineon_black, 1.0, 1.0, 0.1, {0.5, 0.458969}, {0.524926, 0.5});
    return view;
}

// On the table's 1/64 steps, 5/64 = 0.078 gives 0, and 6/64 = 0.094 is the first code to reach the
// curve.
double cineon_to_working(double code) { return code <= cineon_black ? 0.0 : cineon_view()(code); }

}  // namespace

std::string_view table_name(Table table) {
    // Indexed by the enum's value, so the order must match Table.
    static constexpr std::string_view names[table_count] = {"aces_cct_first",
                                                            "aces_cct_second",
                                                            "mrg_wg_rec709_first",
                                                            "mrg_wg_rec709_second",
                                                            "mrg_wg_intermediate_first",
                                                            "mrg_wg_intermediate_second",
                                                            "cineon_first",
                                                            "cineon_second"};
    return names[int(table)];
}

Rgb evaluate(Table table, Rgb c) {
    c = each(c, unit);
    // The returned callable refers to the view without owning it, so use it only while the view
    // lives.
    const auto inverse_of = [](const ViewCurve& view) { return [&view](double w) { return view.inverse(w); }; };
    Rgb out;
    switch (table) {
        case Table::aces_cct_first:
            out = each(c, inverse_of(aces_cct_view()));
            break;
        case Table::aces_cct_second:
            out = each(c, aces_cct_view());
            break;
        case Table::mrg_wg_rec709_first:
        case Table::mrg_wg_rec709_second:
            out = c;
            break;
        case Table::mrg_wg_intermediate_first:
            out = each(c, inverse_of(intermediate_view()));
            break;
        case Table::mrg_wg_intermediate_second:
            out = each(c, intermediate_view());
            break;
        case Table::cineon_first:
            out = each(c, cineon_to_working);
            break;
        case Table::cineon_second:
            out = each(c, inverse_of(cineon_view()));
            break;
    }
    return each(out, unit);
}

std::array<uint8_t, 16> table_header() {
    // Zero-filled because bytes 4 to 7 are never written below.
    std::array<uint8_t, 16> header{};
    const int32_t size = grid_size;
    const int64_t channels = 4;
    std::memcpy(header.data(), &size, 4);
    std::memcpy(header.data() + 8, &channels, 8);
    return header;
}

}  // namespace velotone::colour_tables
