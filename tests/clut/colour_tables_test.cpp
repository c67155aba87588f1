// The compiled-in colour tables: their grey axes hold the entries fixed for
// them, each pair brings back what it sends out where its ranges allow,
// ACEScct codes come back through the stream transform as they went in,
// and the embedded data is the generator's formulas on the grid.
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
// them: each way is a round trip over the values it does not clip. (The
// kernel does not interpolate ACEScct's tables: it applies their curve,
// tested below.)
TEST(ColourTablesTest, EachPairRoundTripsTheGreyAxisWhereItsRangesAllow) {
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
    const Way ways[] = {
        {"working values out to MRG WG and in", NamedTablePair::mrg_wg_rec709, true, everything},
        {"MRG WG codes in and out", NamedTablePair::mrg_wg_rec709, false, everything},
        {"intermediate codes in and out", NamedTablePair::mrg_wg_intermediate, false,
         [&](double, double w) { return w <= clip_cell; }},
        {"working values out to the intermediate and in", NamedTablePair::mrg_wg_intermediate, true,
         [&](double w, double) { return w <= clip_cell; }},
        // Cineon's first table brings codes in, its second takes them out.
        {"working values out to Cineon and in", NamedTablePair::cineon, false, everything},
        {"Cineon codes in and out", NamedTablePair::cineon, true, [&](double c, double) { return c >= cineon_black; }},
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

// Every table works channel by channel, so a colour keeps its primaries:
// hue sweeps at full saturation out of the working encoding and back
// through the tables' formulas, over each pair's covered range.
TEST(ColourTablesTest, EachPairRoundTripsSaturatedColours) {
    struct Way {
        const char* what;
        Table out, back;
        double low, high;  // the working values each channel of the sweep spans
    };
    const Way ways[] = {
        {"ACEScct", Table::aces_cct_first, Table::aces_cct_second, 0.0, 1.0},
        {"MRG WG/Rec709", Table::mrg_wg_rec709_first, Table::mrg_wg_rec709_second, 0.0, 1.0},
        {"MRG WG/Intermediate", Table::mrg_wg_intermediate_first, Table::mrg_wg_intermediate_second, 0.0, 0.996},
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
            const Rgb sweep[6] = {{hi, mid, lo}, {mid, hi, lo}, {lo, hi, mid},
                                  {lo, mid, hi}, {mid, lo, hi}, {hi, lo, mid}};
            const Rgb w = sweep[h / 60];
            const Rgb back = evaluate(way.back, evaluate(way.out, w));
            error = std::max({error, std::fabs(back.r - w.r), std::fabs(back.g - w.g), std::fabs(back.b - w.b)});
        }
        EXPECT_LT(error, 1e-6);
    }
}

// The stream transform as the chain runs it, on float pictures.
testing::Image through(const void* queue, const testing::Image& picture, const StreamSpace& space, int32_t direction) {
    const auto destination = testing::blank(queue, picture.width, picture.height);
    StreamTransform(queue, testing::upload(queue, picture), destination, space, direction, 1.0f, true).process();
    return testing::download(destination);
}

// A grey ramp of `count` values from `low` to `high`, one a column.
testing::Image grey_ramp(std::size_t count, double low, double high) {
    return testing::Image::from(count, 1, [&](std::size_t x, std::size_t, int c) {
        return c == 3 ? 1.0f : float(low + (high - low) * double(x) / double(count - 1));
    });
}

// ACEScct codes from 0 to 1.468 (the code of the largest half float) and a
// little below into the working encoding and out again: every code comes
// back as it went in. The working values rise with the codes; the telling
// rows' ends of the view read 0 and 1 and its second table's middle entry
// (0.673381, 0.673365, 0.673365) is code 0.5's; codes beyond the view go on
// below 0 and above 1, which no table entry holds.
TEST(ColourTablesTest, AcesCctCodesComeBackAsTheyWentIn) {
    testing::GpuQueue queue;
    StreamSpace cct;
    cct.id = "aces_cct_ap1";
    cct.transform_lut = named_table_pair(NamedTablePair::aces_cct);
    const double bottom = 0.093874, top = 0.784588;
    const testing::Image codes = grey_ramp(4097, -0.1, 1.468);
    const testing::Image working = through(queue, codes, cct, 1), back = through(queue, working, cct, 0);
    double error = 0.0;
    for (std::size_t x = 0; x < codes.width; ++x) {
        const float code = codes.at(x, 0, 0);
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(::testing::Message() << "code " << code << " channel " << c);
            error = std::max(error, double(std::fabs(back.at(x, 0, c) - code)));
            if (x > 0) {
                EXPECT_GT(working.at(x, 0, c), working.at(x - 1, 0, c));
            }
            EXPECT_EQ(working.at(x, 0, c) < 0.0f, code < bottom);
            EXPECT_EQ(working.at(x, 0, c) >= 1.0f, code >= top);
        }
    }
    EXPECT_LT(error, 1e-5);
    const testing::Image rows =
        through(queue,
                testing::Image::from(3, 1,
                                     [&](std::size_t x, std::size_t, int c) {
                                         return c == 3 ? 1.0f : float(std::array{bottom, 0.5, top}[x]);
                                     }),
                cct, 1);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(rows.at(0, 0, c), 0.0, 1e-6);
        EXPECT_NEAR(rows.at(1, 0, c), 0.673373, 2e-5);
        EXPECT_NEAR(rows.at(2, 0, c), 1.0, 1e-6);
    }
    EXPECT_LT(working.at(0, 0, 1), -0.1f);               // code -0.1
    EXPECT_GT(working.at(codes.width - 1, 0, 1), 1.5f);  // code 1.468
}

// The kernel's curve is the one the tables hold: wherever the second table
// does not clamp, its grey entries are the working values the kernel gives
// their codes, and the first table's are the codes the kernel gives their
// working values.
TEST(ColourTablesTest, AcesCctTablesHoldTheKernelsCurve) {
    testing::GpuQueue queue;
    StreamSpace cct;
    cct.id = "aces_cct_ap1";
    cct.transform_lut = named_table_pair(NamedTablePair::aces_cct);
    const testing::Image grid = grey_ramp(65, 0.0, 1.0);
    for (const auto& [direction, table] : {std::pair{1, cct.transform_lut.inverse}, {0, cct.transform_lut.forward}}) {
        SCOPED_TRACE(direction);
        const testing::Image out = through(queue, grid, cct, direction);
        int compared = 0;
        for (int i = 0; i < 65; ++i) {
            const float entry = table.data[4 * ((std::size_t(i) * 65 + i) * 65 + i) + 1];
            if (entry <= 0.0f || entry >= 1.0f) continue;
            ++compared;
            EXPECT_NEAR(out.at(std::size_t(i), 0, 1), entry, 1e-6) << "grid point " << i;
        }
        EXPECT_GT(compared, 40);
    }
}

// The MRG WG pairs keep working colours in their primaries: every working
// colour within each pair's range comes back out of the space and in again
// through the tables as the kernel applies them. The intermediate's
// brightest code shows as working 0.996948 (its second table's last entry)
// while working 1 goes to that code (its first table's): the first table
// reaches its top, and stays there, inside its last grid cell, which
// interpolation cannot follow, so the range ends at that cell (63/64).
TEST(ColourTablesTest, MrgWgPairsBringBackEveryWorkingColourTheirRangeHolds) {
    testing::GpuQueue queue;
    const struct {
        const char* id;
        NamedTablePair pair;
        double top;
    } pairs[] = {{"mrg_wg_rec709", NamedTablePair::mrg_wg_rec709, 1.0},
                 {"mrg_wg_intermediate", NamedTablePair::mrg_wg_intermediate, 63.0 / 64.0}};
    for (const auto& each : pairs) {
        SCOPED_TRACE(each.id);
        StreamSpace space;
        space.id = each.id;
        space.transform_lut = named_table_pair(each.pair);
        const testing::Image colours = testing::Image::from(17 * 17 * 17, 1, [&](std::size_t x, std::size_t, int c) {
            const std::size_t index[3] = {x % 17, x / 17 % 17, x / 289};
            return c == 3 ? 1.0f : float(double(index[c]) / 16.0 * each.top);
        });
        EXPECT_TRUE(testing::images_near(colours, through(queue, through(queue, colours, space, 0), space, 1), 1e-3f));
    }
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
