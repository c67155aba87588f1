#pragma once

#include "states/ranged_value.h"

namespace velotone::states {

// The blur tool; written by its context every render and never saved.
struct Blur {
    bool present = false;
    bool enabled = false;
    bool legacy = false;
    bool gang = true;  // one radius for all three channels
    RangedValue r_radius{4, 0, 120, 0, 1};
    RangedValue g_radius{4, 0, 120, 0, 1};
    RangedValue b_radius{4, 0, 120, 0, 1};
};

}  // namespace velotone::states
