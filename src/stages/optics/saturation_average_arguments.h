#pragma once

// The arguments of the saturation average kernel, for the host and the
// kernel alike. The morphology base (MorphKernel) binds them for each pass
// as it binds those of dilation and erosion.

#include <array>
#include <cstdint>

#include "gpu/kernel_arguments.h"

namespace velotone::args::saturation_average {

inline constexpr const char* kernel = "kernel_saturation_average";
using args::destination;
using args::source;
// The window is 2 size + 1 pixels along the direction.
inline constexpr ValueSlot<int32_t> size{2};
// The pass direction, x then y: (1, 0) along the rows, (0, 1) down the
// columns.
inline constexpr ValueSlot<std::array<int32_t, 2>> direction{3};

}  // namespace velotone::args::saturation_average
