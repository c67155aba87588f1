#pragma once

#include <vector>

#include "states/math.h"

namespace velotone {

// A colour-checker chart: rows of patches, each patch (L*, a*, b*).
using ReferenceChart = std::vector<std::vector<math::float3>>;

// The built-in charts, in the order of the chart list: 10 x 14 patches
// ("SG140, R0 (Ferro Lab)"), 8 x 12 ("SG96, R0 (Ferro Lab)") and 4 x 6
// ("CC24 Passport"). Built on first use, never changed.
const ReferenceChart& color_checker_sg140();
const ReferenceChart& color_checker_sg96();
const ReferenceChart& color_checker_cc24();

}  // namespace velotone
