#pragma once

// The arguments of the clipping indication kernel, for the host stage and
// the kernel alike.

#include "gpu/kernel_arguments.h"

namespace velotone::args::clipping_colors {

inline constexpr const char* kernel = "kernel_clipping_colors";
using args::destination;
using args::source;
// Levels on the monitors' scale (overlay/monitor_levels.h): a channel below
// the low one is crushed, one above the high one clipped.
inline constexpr ValueSlot<float> low_threshold{2};
inline constexpr ValueSlot<float> high_threshold{3};

}  // namespace velotone::args::clipping_colors
