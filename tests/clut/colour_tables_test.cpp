// The compiled-in colour tables: their grey axes hold the entries fixed for
// them, each pair brings back what it sends out where its ranges allow, an
// ACEScct ramp survives the way in and out, and the embedded data is the
// generator's formulas on the grid.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "clut/lut_reference.h"
#include "clut/stream_tables.h"
#include "clut/stream_transform.h"
#include "colour_tables/colour_spaces.h"
#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using colour_tables::Rgb;
using colour_tables::Table;

// A compiled-in table as the stream transform's tetrahedral interpolation
// reads it.
testing::ReferenceTable reference(const StreamSpace::TableDescriptor& table) {
    const int n = table.size;
    const float* data = table.data;
    return {n, [n, data](int r, int g, int b) {
                const float* e = data + 4 * ((std::size_t(b) * n + g) * n + r);
                return testing::Colour{e[0], e[1], e[2], e[3]};
            }};
}

// The grey value v through a table, and whether all three channels agree.
double grey_through(const testing::ReferenceTable& table, double v) {
    const testing::Colour c = testing::reference_tetrahedral(table, v, v, v);
    EXPECT_NEAR(c[0], c[1], 1e-5);
    EXPECT_NEAR(c[1], c[2], 1e-5);
    return c[1];
}

const std::vector<std::pair<const char*, NamedTablePair>> pairs = {
    {"ACEScct", NamedTablePair::aces_cct},
    {"MRG WG/Rec709", NamedTablePair::mrg_wg_rec709},
    {"MRG WG/Intermediate", NamedTablePair::mrg_wg_intermediate},
    {"Cineon", NamedTablePair::cineon},
};

// Red, green and blue of the grey-axis entries (0, 0, 0), (32, 32, 32) and
// (64, 64, 64) of each table: values fixed for the product, to six places.
TEST(ColourTablesTest, GreyAxisHoldsItsFixedEntries) {
    struct Row {
        NamedTablePair pair;
        bool second;
        std::array<std::array<double, 3>, 3> at;  // grid point, then channel
    };
    const auto grey = [](double v) { return std::array<double, 3>{v, v, v}; };
    const Row rows[] = {
        {NamedTablePair::cineon, false, {grey(0.0), grey(0.458969), grey(1.0)}},
        {NamedTablePair::cineon, true, {grey(0.092866), grey(0.524926), grey(1.0)}},
        {NamedTablePair::mrg_wg_intermediate, false, {grey(0.0), grey(0.367971), grey(1.0)}},
        {NamedTablePair::mrg_wg_intermediate, true, {grey(0.0), grey(0.703975), grey(0.996948)}},
        {NamedTablePair::mrg_wg_rec709, false, {grey(0.0), grey(0.499992), grey(1.0)}},
        {NamedTablePair::mrg_wg_rec709, true, {grey(0.0), grey(0.500008), grey(1.0)}},
        {NamedTablePair::aces_cct, false, {grey(0.093874), grey(0.448569), grey(0.784588)}},
        {NamedTablePair::aces_cct, true, {grey(0.0), {0.673381, 0.673365, 0.673365}, grey(1.0)}},
    };
    for (const Row& row : rows) {
        const StreamSpace::TransformTable pair = named_table_pair(row.pair);
        const StreamSpace::TableDescriptor& table = row.second ? pair.inverse : pair.forward;
        ASSERT_EQ(table.size, colour_tables::grid_size);
        for (int k = 0; k < 3; ++k) {
            const int i = 32 * k;
            const float* entry = table.data + 4 * ((std::size_t(i) * 65 + i) * 65 + i);
            for (int c = 0; c < 3; ++c) {
                SCOPED_TRACE(::testing::Message() << int(row.pair) << (row.second ? " second" : " first") << " at " << i
                                                << " channel " << c);
                EXPECT_NEAR(entry[c], row.at[k][c], 1e-5);
            }
            EXPECT_EQ(entry[3], 1.0f);
        }
    }
}

// Out of the working encoding and back, and in from the space and out
// again, on the grey axis through the tables as the kernel interpolates
// them: each way is a round trip over the values it does not clip.
TEST(ColourTablesTest, EachPairRoundTripsTheGreyAxisWhereItsRangesAllow) {
    // ACEScct: the output shows the 13 stops of ACEScct(0.18 2^-6.5) to
    // ACEScct(0.18 2^6.5); the input rolls the codes beyond ACEScct(2^-7) and
    // ACEScct(0.18 2^4) onto the ends of that range, and keeps the codes
    // between as they are.
    const double aces_low = 10.5402377416545 * 0.0078125 + 0.0729055341958355;
    const double aces_high = (std::log2(0.18 * 16.0) + 9.72) / 17.52;
    // The intermediate's brightest code lies just under the working white;
    // working values above it clip to it, which the tables can follow only
    // up to the grid point below (63/64).
    const double clip_cell = 63.0 / 64.0;
    const double cineon_black = 95.0 / 1023.0;
    struct Way {
        const char* what;
        NamedTablePair pair;
        bool out_first;  // working -> space -> working; else space -> working -> space
        // Whether the round trip covers the input v, which the first table
        // takes to `there`.
        std::function<bool(double v, double there)> covers;
    };
    const auto everything = [](double, double) { return true; };
    const auto aces_kept = [&](double c) { return c >= aces_low && c <= aces_high; };
    const Way ways[] = {
        {"ACEScct codes in and out", NamedTablePair::aces_cct, false, [&](double c, double) { return aces_kept(c); }},
        {"working values out to ACEScct and in", NamedTablePair::aces_cct, true,
         [&](double, double c) { return aces_kept(c); }},
        {"working values out to MRG WG and in", NamedTablePair::mrg_wg_rec709, true, everything},
        {"MRG WG codes in and out", NamedTablePair::mrg_wg_rec709, false, everything},
        {"intermediate codes in and out", NamedTablePair::mrg_wg_intermediate, false,
         [&](double, double w) { return w <= clip_cell; }},
        {"working values out to the intermediate and in", NamedTablePair::mrg_wg_intermediate, true,
         [&](double w, double) { return w <= clip_cell; }},
        // Cineon's first table brings codes in, its second takes them out.
        {"working values out to Cineon and in", NamedTablePair::cineon, false, everything},
        {"Cineon codes in and out", NamedTablePair::cineon, true,
         [&](double c, double) { return c >= cineon_black; }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        const StreamSpace::TransformTable pair = named_table_pair(way.pair);
        const testing::ReferenceTable first = reference(way.out_first ? pair.forward : pair.inverse);
        const testing::ReferenceTable second = reference(way.out_first ? pair.inverse : pair.forward);
        double error = 0.0;
        int covered = 0;
        for (int i = 0; i <= 2048; ++i) {
            const double v = i / 2048.0, there = grey_through(first, v);
            if (!way.covers(v, there)) continue;
            ++covered;
            error = std::max(error, std::fabs(grey_through(second, there) - v));
        }
        EXPECT_LT(error, 1e-3);
        EXPECT_GT(covered, 900);
    }
}

// Saturated colours out of the working encoding and back, through the
// tables' formulas (a 65^3 grid over log codes cannot follow a primaries
// change near the gamut's edge, the grid is checked on the grey axis
// above): hue sweeps at full saturation within each pair's covered range.
TEST(ColourTablesTest, EachPairRoundTripsSaturatedColours) {
    struct Way {
        const char* what;
        Table out, back;
        double low, high;  // the working values each channel of the sweep spans
    };
    const Way ways[] = {
        {"ACEScct", Table::aces_cct_first, Table::aces_cct_second, 0.1, 0.9},
        {"MRG WG/Rec709", Table::mrg_wg_rec709_first, Table::mrg_wg_rec709_second, 0.0, 1.0},
        {"MRG WG/Intermediate", Table::mrg_wg_intermediate_first, Table::mrg_wg_intermediate_second, 0.0, 0.99},
        {"Cineon", Table::cineon_second, Table::cineon_first, 0.0, 1.0},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        double error = 0.0;
        for (int h = 0; h < 360; ++h) {
            // Full saturation: one channel at the bottom of the range, one at
            // the top, the third between.
            const double f = std::fabs(std::fmod(h / 60.0, 2.0) - 1.0), span = way.high - way.low;
            const double hi = way.high, lo = way.low, mid = lo + span * (1.0 - f);
            const Rgb sweep[6] = {{hi, mid, lo}, {mid, hi, lo}, {lo, hi, mid}, {lo, mid, hi}, {mid, lo, hi}, {hi, lo, mid}};
            const Rgb w = sweep[h / 60];
            const Rgb back = evaluate(way.back, evaluate(way.out, w));
            error = std::max({error, std::fabs(back.r - w.r), std::fabs(back.g - w.g), std::fabs(back.b - w.b)});
        }
        EXPECT_LT(error, 1e-6);
    }
}

// An ACEScct ramp from 0 to 1 into the working encoding and out again, by
// the stream transform as the chain runs it: no code clips, the ramp comes
// back strictly increasing.
TEST(ColourTablesTest, AcesCctRampComesBackStrictlyIncreasing) {
    testing::GpuQueue queue;
    StreamSpace cct;
    cct.id = "aces_cct_ap1";
    cct.transform_lut = named_table_pair(NamedTablePair::aces_cct);
    constexpr std::size_t width = 1024;
    const testing::Image ramp = testing::Image::from(width, 1, [](std::size_t x, std::size_t, int c) {
        return c == 3 ? 1.0f : float(x) / float(width - 1);
    });
    const auto working = testing::blank(queue, width, 1), back = testing::blank(queue, width, 1);
    StreamTransform(queue, testing::upload(queue, ramp), working, cct, 1, 1.0f, true).process();
    StreamTransform(queue, working, back, cct, 0, 1.0f, true).process();
    const testing::Image in = testing::download(working), out = testing::download(back);
    for (std::size_t x = 1; x < width; ++x) {
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(::testing::Message() << "code " << ramp.at(x, 0, 0) << " channel " << c);
            EXPECT_GT(in.at(x, 0, c), in.at(x - 1, 0, c));
            EXPECT_GT(out.at(x, 0, c), out.at(x - 1, 0, c));
        }
    }
    // The ends land on the output's range; scene-linear 1 passes unchanged.
    EXPECT_NEAR(out.at(0, 0, 1), 0.093874, 1e-5);
    EXPECT_NEAR(out.at(width - 1, 0, 1), 0.784588, 1e-5);
}

TEST(ColourTablesTest, CompiledInTablesAreTheFormulasOnTheGrid) {
    constexpr int n = colour_tables::grid_size;
    for (const auto& [name, pair] : pairs) {
        SCOPED_TRACE(name);
        const StreamSpace::TransformTable table = named_table_pair(pair);
        EXPECT_FALSE(table.is_identity);
        const Table first = Table(2 * int(pair)), second = Table(2 * int(pair) + 1);
        for (const auto& [descriptor, formula] : {std::pair{table.forward, first}, {table.inverse, second}}) {
            ASSERT_TRUE(descriptor.enabled);
            ASSERT_EQ(descriptor.size, n);
            ASSERT_EQ(descriptor.channels, 4);
            double error = 0.0;
            for (int i = 0; i < n * n * n; ++i) {
                const float* entry = descriptor.data + 4 * i;
                const Rgb at{(i % n) / double(n - 1), (i / n % n) / double(n - 1), (i / n / n) / double(n - 1)};
                const Rgb expected = evaluate(formula, at);
                error = std::max({error, std::fabs(expected.r - entry[0]), std::fabs(expected.g - entry[1]),
                                  std::fabs(expected.b - entry[2])});
                ASSERT_EQ(entry[3], 1.0f) << "entry " << i;
                for (int c = 0; c < 3; ++c) ASSERT_TRUE(entry[c] >= 0.0f && entry[c] <= 1.0f) << "entry " << i;
            }
            EXPECT_LT(error, 1e-7);
        }
    }
}

}  // namespace
}  // namespace velotone
