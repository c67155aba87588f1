#pragma once

// The arguments of the film saturation kernel, for the host stage and the
// kernel alike.

#include "gpu/kernel_arguments.h"

namespace velotone::args::film_saturation {

inline constexpr const char* kernel = "kernel_film_saturation";
using args::destination;
using args::source;
// 0: none.
inline constexpr ValueSlot<float> vibrance{2};
// 0 to 1, 1 neutral.
inline constexpr ValueSlot<float> saturation{3};

}  // namespace velotone::args::film_saturation
