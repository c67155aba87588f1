/*
 * Checks the numbers in the reference charts and the way ColorCheckerHolder::Make flattens a chart
 * into one row-major list of floats, three per patch. The charts are read directly through
 * patch(), the flattened list by computed offsets. Make also reports counts on stderr, so each
 * call is wrapped in a capture, and several tests compare the text to learn how far Make got.
 */
#include "overlay/color_checker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace velotone {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Returns a std::array so that one EXPECT_EQ compares all three numbers and a structured binding
// can split them.
std::array<float, 3> patch(const ReferenceChart& chart, std::size_t row, std::size_t col) {
    const math::float3& p = chart.at(row).at(col);
    return {p[0], p[1], p[2]};
}

TEST(ColorChecker, TwentyFourPatchHolder) {
    CaptureStderr();
    const auto holder = ColorCheckerHolder::Make(color_checker_cc24(), 4, 6);
    // One line for the rows, then one column line for each of the four rows. The brackets hold the
    // count asked for, the number after the colon the chart's own.
    EXPECT_EQ(GetCapturedStderr(),
              "Default rows[4]: 4\nDefault cols[6]: 6\nDefault cols[6]: 6\n"
              "Default cols[6]: 6\nDefault cols[6]: 6\n");
    EXPECT_EQ(holder->get_rows(), 4u);
    EXPECT_EQ(holder->get_cols(), 6u);
    const std::vector<float>& v = holder->get_values();
    ASSERT_EQ(v.size(), 72u);
    EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + 6),
              (std::vector<float>{32.32f, 18.28f, 22.41f, 63.18f, 21.31f, 19.65f}));
    EXPECT_EQ(std::vector<float>(v.end() - 6, v.end()),
              (std::vector<float>{35.84f, -0.15f, -0.59f, 18.29f, -0.40f, -1.39f}));
    // Patch (i, j) starts at (i * cols + j) * 3.
    EXPECT_EQ(v[(2 * 6 + 3) * 3], 80.93f);
    // Patch (2, 3) starts at (2 * 6 + 3) * 3 = 45, so this is v[47], its third number.
    EXPECT_EQ(v[(2 * 6 + 3) * 3 + 2], 88.03f);
}

TEST(ColorChecker, OneFortyPatchChart) {
    const ReferenceChart& chart = color_checker_sg140();
    ASSERT_EQ(chart.size(), 10u);
    for (const auto& row : chart) ASSERT_EQ(row.size(), 14u);
    CaptureStderr();
    const auto holder = ColorCheckerHolder::Make(chart, 10, 14);
    // The text is dropped, but the call must stay: it ends the capture, and googletest aborts when
    // a second capture of the stream starts while one is open.
    GetCapturedStderr();
    ASSERT_EQ(holder->get_values().size(), 420u);
    EXPECT_EQ(std::vector<float>(holder->get_values().begin(), holder->get_values().begin() + 3),
              (std::vector<float>{96.71f, -0.62f, 2.06f}));
    EXPECT_EQ(patch(chart, 1, 1), (std::array<float, 3>{33.02f, 52.00f, -10.30f}));
    EXPECT_EQ(patch(chart, 1, 6), (std::array<float, 3>{45.84f, -3.74f, -25.32f}));
    EXPECT_EQ(patch(chart, 1, 13), (std::array<float, 3>{49.78f, 0.12f, 0.65f}));
    const float neutral_scale[] = {96.78f, 79.65f, 65.22f, 49.71f, 34.85f, 15.43f};
    for (std::size_t j = 0; j < 6; ++j) EXPECT_EQ(patch(chart, 4, 4 + j)[0], neutral_scale[j]);
}

// The outer ring is neutral: white, mid grey and black in a fixed pattern.
TEST(ColorChecker, OneFortyPatchRing) {
    const ReferenceChart& chart = color_checker_sg140();
    const auto check = [&](std::size_t row, std::size_t col, char kind) {
        const auto [l, a, b] = patch(chart, row, col);
        // Any letter other than W or G gets the black range, so a mistyped letter shows up as a
        // failed range, not as an error of its own.
        const auto [low, high] = kind == 'W'   ? std::pair{96.5f, 96.8f}
                                 : kind == 'G' ? std::pair{49.7f, 49.8f}
                                               : std::pair{8.0f, 8.2f};
        EXPECT_TRUE(l >= low && l <= high) << row << ", " << col << ": " << l;
        EXPECT_LT(std::fabs(a), 2.2f);
        EXPECT_LT(std::fabs(b), 2.2f);
    };
    // Going down, the left column runs W, K, G and the right one W, G, K. Each corner is checked
    // through a row string and a column string, so the first and last letters of all three must
    // agree; they are all W.
    const std::string rows = "WGKWGKWGKWGKGW", left = "WKGWKGWKGW", right = "WGKWGKWGKW";
    for (std::size_t j = 0; j < 14; ++j) {
        check(0, j, rows[j]);
        check(9, j, rows[j]);
    }
    for (std::size_t i = 0; i < 10; ++i) {
        check(i, 0, left[i]);
        check(i, 13, right[i]);
    }
}

TEST(ColorChecker, NinetySixPatchChartIsTheInnerOfTheOneForty) {
    const ReferenceChart& chart = color_checker_sg96();
    ASSERT_EQ(chart.size(), 8u);
    EXPECT_EQ(patch(chart, 0, 0), (std::array<float, 3>{33.15f, 51.09f, -9.76f}));
    const std::array<float, 3> row4[] = {
        {50.07f, -14.62f, -49.19f}, {59.73f, -16.72f, -32.54f}, {85.16f, 13.82f, 7.74f},  {96.84f, -1.25f, 1.15f},
        {79.97f, 0.09f, 0.14f},     {65.67f, -0.18f, -0.24f},   {49.75f, -0.03f, 0.12f},  {35.88f, -0.19f, -0.54f},
        {18.07f, -0.42f, -1.37f},   {83.45f, -12.64f, -9.52f},  {62.41f, 37.19f, 17.81f}, {54.36f, 67.66f, 51.10f}};
    // The name row4 counts from one; the index is 3.
    for (std::size_t j = 0; j < 12; ++j) EXPECT_EQ(patch(chart, 3, j), row4[j]) << j;
    // Patch (i, j) sits at (i + 1, j + 1) of the larger chart, inside its ring. The tables differ
    // slightly, 33.15 against 33.02 for the first patch, hence a tolerance and not equality.
    for (std::size_t i = 0; i < 8; ++i) {
        ASSERT_EQ(chart[i].size(), 12u);
        for (std::size_t j = 0; j < 12; ++j)
            for (std::size_t k = 0; k < 3; ++k)
                EXPECT_LT(std::fabs(patch(chart, i, j)[k] - patch(color_checker_sg140(), i + 1, j + 1)[k]), 6.0f)
                    << i << ", " << j;
    }
}

TEST(ColorChecker, EmptyChartGivesOneZeroPatchWhateverTheCounts) {
    CaptureStderr();
    // The holder keeps the counts asked for although it has a single patch: 7 * 9 * 3 would be 189
    // floats, but the list has 3. Code that walks the values must go by their size, not by the
    // counts.
    const auto holder = ColorCheckerHolder::Make({}, 7, 9);
    EXPECT_EQ(GetCapturedStderr(), "Default rows[7]: 0\n");
    EXPECT_EQ(holder->get_values(), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(holder->get_rows(), 7u);
    EXPECT_EQ(holder->get_cols(), 9u);
}

TEST(ColorChecker, CountsCutTheChartOrAreRefused) {
    CaptureStderr();
    const auto none = ColorCheckerHolder::Make(color_checker_cc24(), 0, 6);
    // Zero rows is accepted: the row line is printed, no column line follows, and the list is
    // empty.
    EXPECT_EQ(GetCapturedStderr(), "Default rows[0]: 4\n");
    EXPECT_TRUE(none->get_values().empty());
    CaptureStderr();
    const auto cut = ColorCheckerHolder::Make(color_checker_sg140(), 2, 3);
    GetCapturedStderr();
    EXPECT_EQ(cut->get_values().size(), 18u);
    // Only three columns are kept, so the second row starts at 1 * 3 * 3 = 9.
    EXPECT_EQ(cut->get_values()[9], 8.05f);  // row 2, column 1
    // One row too many, one column too many, both, and the largest uint64_t, to which adding one
    // would wrap to 0.
    const std::pair<uint64_t, uint64_t> oversize[] = {{5, 6}, {4, 7}, {11, 14}, {uint64_t(-1), 1}};
    for (const auto& [rows, cols] : oversize) {
        CaptureStderr();
        EXPECT_THROW(ColorCheckerHolder::Make(color_checker_cc24(), rows, cols), std::invalid_argument);
        // The empty text shows that the counts are refused before anything is printed.
        EXPECT_EQ(GetCapturedStderr(), "") << rows << " x " << cols;
    }
}

}  // namespace
}  // namespace velotone
