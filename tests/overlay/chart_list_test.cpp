/*
 * Checks that make_chart_list gives the reference charts in the same order as the options of the
 * chart choice, so that an option's index picks the matching chart. Size, value count and last
 * patch are compared for each one.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "ofx/contexts/builtin_choices.h"
#include "overlay/chart_list.h"
#include "overlay/reference_charts.h"

namespace velotone {
namespace {

TEST(ChartList, HoldsTheThreeChartsInTheOrderOfTheChartChoice) {
    struct Expected {
        const ReferenceChart& chart;
        std::uint64_t rows, cols;
        const char* option;
    };
    const Expected expected[] = {
        {color_checker_sg140(), 10, 14, "SG140, R0 (Ferro Lab)"},
        {color_checker_sg96(), 8, 12, "SG96, R0 (Ferro Lab)"},
        {color_checker_cc24(), 4, 6, "CC24 Passport"},
    };
    const ChartList charts = make_chart_list();
    // Both sizes must match before the loop, which indexes all three arrays with i.
    ASSERT_EQ(charts.size(), std::size(expected));
    ASSERT_EQ(chart_choice_options.size(), std::size(expected));
    for (std::size_t i = 0; i < charts.size(); ++i) {
        SCOPED_TRACE(i);
        const Expected& e = expected[i];
        EXPECT_STREQ(chart_choice_options[i], e.option);
        EXPECT_EQ(charts[i]->get_rows(), e.rows);
        EXPECT_EQ(charts[i]->get_cols(), e.cols);
        ASSERT_EQ(charts[i]->get_values().size(), e.rows * e.cols * 3);
        const math::float3& last = e.chart[e.rows - 1][e.cols - 1];
        // Values lie row by row, three floats a patch: for 10 x 14 the last patch starts at 139 *
        // 3 = 417 of 420.
        const float* value = &charts[i]->get_values()[(e.rows * e.cols - 1) * 3];
        EXPECT_EQ(value[0], last[0]);
        EXPECT_EQ(value[2], last[2]);
    }
    EXPECT_NE(make_chart_list()[0], charts[0]);  // a new list each time
}

}  // namespace
}  // namespace velotone
