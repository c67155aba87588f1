// The compiled-in colour tables: their formulas invert each other, the
// embedded data is those formulas on the 65^3 grid, and the grey axis holds
// the values the formulas give.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "colour_tables/colour_spaces.h"
#include "gpu/kernels/stream_tables.h"

namespace velotone {
namespace {

using colour_tables::Rgb;
using colour_tables::Table;

struct Pair {
    const char* name;
    NamedTablePair pair;
    Table first, second;
    // The table that maps working colours out (applied first in a round
    // trip from the working encoding) and the one that brings them back.
    Table out, back;
};

const std::vector<Pair> pairs = {
    {"ACEScct", NamedTablePair::aces_cct, Table::aces_cct_first, Table::aces_cct_second, Table::aces_cct_first,
     Table::aces_cct_second},
    {"MRG WG/Rec709", NamedTablePair::mrg_wg_rec709, Table::mrg_wg_rec709_first, Table::mrg_wg_rec709_second,
     Table::mrg_wg_rec709_first, Table::mrg_wg_rec709_second},
    {"MRG WG/Intermediate", NamedTablePair::mrg_wg_intermediate, Table::mrg_wg_intermediate_first,
     Table::mrg_wg_intermediate_second, Table::mrg_wg_intermediate_first, Table::mrg_wg_intermediate_second},
    {"Cineon", NamedTablePair::cineon, Table::cineon_first, Table::cineon_second, Table::cineon_second,
     Table::cineon_first},
};

double distance(Rgb a, Rgb b) { return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)}); }

bool strictly_inside(Rgb c) {
    const auto inside = [](double v) { return v > 1e-9 && v < 1.0 - 1e-9; };
    return inside(c.r) && inside(c.g) && inside(c.b);
}

// A 33^3 grid of colours in 0..1.
template <typename F>
void for_grid(F&& f) {
    constexpr int n = 33;
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r) f(Rgb{r / double(n - 1), g / double(n - 1), b / double(n - 1)});
}

TEST(ColourTablesTest, EachPairInvertsItselfOverTheColoursBothShare) {
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        double working_error = 0.0, coded_error = 0.0;
        int coded_colours = 0;
        for_grid([&](Rgb c) {
            // Every working colour leaves and comes back.
            working_error = std::max(working_error, distance(evaluate(pair.back, evaluate(pair.out, c)), c));
            // Coded colours that the way back does not clamp return too.
            const Rgb working = evaluate(pair.back, c);
            if (!strictly_inside(working)) return;
            ++coded_colours;
            coded_error = std::max(coded_error, distance(evaluate(pair.out, working), c));
        });
        EXPECT_LT(working_error, 1e-4);
        EXPECT_LT(coded_error, 1e-4);
        EXPECT_GT(coded_colours, 100);
    }
}

TEST(ColourTablesTest, CompiledInTablesAreTheFormulasOnTheGrid) {
    constexpr int n = colour_tables::grid_size;
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        const StreamSpace::TransformTable table = named_table_pair(pair.pair);
        EXPECT_FALSE(table.is_identity);
        for (const auto& [descriptor, formula] : {std::pair{table.forward, pair.first}, {table.inverse, pair.second}}) {
            ASSERT_TRUE(descriptor.enabled);
            ASSERT_EQ(descriptor.size, n);
            ASSERT_EQ(descriptor.channels, 4);
            double error = 0.0;
            for (int i = 0; i < n * n * n; ++i) {
                const float* entry = descriptor.data + 4 * i;
                const Rgb at{(i % n) / double(n - 1), (i / n % n) / double(n - 1), (i / n / n) / double(n - 1)};
                error = std::max(error, distance(evaluate(formula, at), Rgb{entry[0], entry[1], entry[2]}));
                ASSERT_EQ(entry[3], 1.0f) << "entry " << i;
            }
            EXPECT_LT(error, 1e-7);
        }
    }
}

TEST(ColourTablesTest, GreyAxisHoldsThePublishedEncodings) {
    // Grid points 0, 32 and 64 of the grey axis (red, green and blue alike),
    // from the published constants: ACEScct of linear 0, 0.5^2.2 and 1;
    // Cineon code values 95, 491.28 and 685 over 1023 for working 0, 0.5, 1.
    struct Row {
        Table table;
        double at[3];
    };
    const std::vector<Row> rows = {
        {Table::aces_cct_first, {0.072906, 0.429224, 0.554795}},
        {Table::aces_cct_second, {0.0, 0.738995, 1.0}},
        {Table::mrg_wg_rec709_first, {0.0, 0.5, 1.0}},
        {Table::mrg_wg_rec709_second, {0.0, 0.5, 1.0}},
        {Table::mrg_wg_intermediate_first, {0.0, 0.557143, 0.714286}},
        {Table::mrg_wg_intermediate_second, {0.0, 0.388602, 1.0}},
        {Table::cineon_first, {0.0, 0.538297, 1.0}},
        {Table::cineon_second, {0.092864, 0.480236, 0.669599}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(colour_tables::table_name(row.table)));
        for (int k = 0; k < 3; ++k) {
            const double v = k / 2.0;
            const Rgb got = evaluate(row.table, {v, v, v});
            EXPECT_NEAR(got.r, row.at[k], 1e-6);
            EXPECT_NEAR(got.g, row.at[k], 1e-6);
            EXPECT_NEAR(got.b, row.at[k], 1e-6);
        }
    }
}

}  // namespace
}  // namespace velotone
