#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "overlay/reference_charts.h"

namespace velotone {

// One reference chart as a flat list of patch values with its row and column
// counts: patch (i, j) starts at (i * cols + j) * 3 and holds L*, a*, b*.
// Immutable; only ever owned through the pointer Make returns.
class ColorCheckerHolder : public std::enable_shared_from_this<ColorCheckerHolder> {
public:
    virtual const std::vector<float>& get_values() const = 0;
    virtual uint64_t get_rows() const = 0;
    virtual uint64_t get_cols() const = 0;

    // Copies the first `rows` rows and `cols` columns of the chart and writes
    // the counts to standard error ("Default rows[...]" and a "Default
    // cols[...]" line per row). An empty chart gives the values 0, 0, 0
    // whatever the counts. Counts beyond a non-empty chart throw
    // std::invalid_argument.
    static std::shared_ptr<ColorCheckerHolder> Make(const ReferenceChart& chart, uint64_t rows, uint64_t cols);

protected:
    ~ColorCheckerHolder() = default;
};

namespace impl {

class ColorCheckerHolder final : public velotone::ColorCheckerHolder {
public:
    ColorCheckerHolder(const ReferenceChart& chart, uint64_t rows, uint64_t cols);

    const std::vector<float>& get_values() const override { return values_; }
    uint64_t get_rows() const override { return rows_; }
    uint64_t get_cols() const override { return cols_; }

private:
    std::vector<float> values_;
    uint64_t rows_;
    uint64_t cols_;
};

}  // namespace impl

}  // namespace velotone
