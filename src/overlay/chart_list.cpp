/*
 * Pairs each chart's patches with its two grid sizes, whose product is the patch count: 10 x 14 =
 * 140.
 */
#include "overlay/chart_list.h"

#include "overlay/reference_charts.h"

namespace velotone {

ChartList make_chart_list() {
    return {
        ColorCheckerHolder::Make(color_checker_sg140(), 10, 14),
        ColorCheckerHolder::Make(color_checker_sg96(), 8, 12),
        ColorCheckerHolder::Make(color_checker_cc24(), 4, 6),
    };
}

}  // namespace velotone
