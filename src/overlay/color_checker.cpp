/*
 * Flattens a reference chart into one float list, row by row, after checking that the requested
 * counts fit it.
 */
#include "overlay/color_checker.h"

#include <iostream>
#include <stdexcept>

#include "base/error.h"

namespace velotone {

namespace {

// Stops at the first misfit, so chart[i] is never read past the end: 5 rows asked of a 4-row chart
// fail before any row is looked at. Rows may differ in length, hence the check of each one used.
void check_counts(const ReferenceChart& chart, uint64_t rows, uint64_t cols) {
    if (chart.empty()) return;
    bool fits = rows <= chart.size();
    for (uint64_t i = 0; fits && i < rows; ++i) fits = cols <= chart[i].size();
    if (!fits)
        throw std::invalid_argument(
            string_format("ColorCheckerHolder: %llu x %llu patches do not fit a chart of %zu rows",
                          static_cast<unsigned long long>(rows), static_cast<unsigned long long>(cols), chart.size()));
}

}  // namespace

std::shared_ptr<ColorCheckerHolder> ColorCheckerHolder::Make(const ReferenceChart& chart, uint64_t rows,
                                                             uint64_t cols) {
    return std::make_shared<impl::ColorCheckerHolder>(chart, rows, cols);
}

namespace impl {

ColorCheckerHolder::ColorCheckerHolder(const ReferenceChart& chart, uint64_t rows, uint64_t cols)
    : rows_(rows), cols_(cols) {
    // Has to precede the copy below, which indexes the chart unchecked.
    check_counts(chart, rows, cols);
    std::cerr << "Default rows[" << rows << "]: " << chart.size() << "\n" << std::flush;
    if (chart.empty()) {
        // rows_ and cols_ keep the requested counts here, so they do not give this list's length.
        values_ = {0.0f, 0.0f, 0.0f};
        return;
    }
    values_.reserve(rows * cols * 3);
    for (uint64_t i = 0; i < rows; ++i) {
        std::cerr << "Default cols[" << cols << "]: " << chart[i].size() << "\n" << std::flush;
        // With 6 columns, patch (1, 2) lands at (1 * 6 + 2) * 3 = 24.
        for (uint64_t j = 0; j < cols; ++j) values_.insert(values_.end(), chart[i][j].begin(), chart[i][j].end());
    }
}

}  // namespace impl

}  // namespace velotone
