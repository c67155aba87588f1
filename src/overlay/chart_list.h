#pragma once

#include <memory>
#include <vector>

#include "overlay/color_checker.h"

namespace velotone {

// The colour checker's charts in the order of its chart choice: the 140-patch
// chart (10 x 14), the 96-patch chart (8 x 12) and the 24-patch chart (4 x 6).
using ChartList = std::vector<std::shared_ptr<ColorCheckerHolder>>;

// A new list, owned by the caller.
ChartList make_chart_list();

}  // namespace velotone
