#pragma once

// The arguments of the film compression kernel, for the host stage and the
// kernel alike.

#include "gpu/kernel_arguments.h"

namespace velotone::args::film_compression {

inline constexpr const char* kernel = "kernel_velotone_film_compression";
using args::destination;
using args::source;
// 0 to 1.
inline constexpr ValueSlot<float> impact{2};
// 0 to 0.9.
inline constexpr ValueSlot<float> range{3};
// 1 = display white.
inline constexpr ValueSlot<float> white_point{4};
// 0 to 1.
inline constexpr ValueSlot<float> color_density{5};

}  // namespace velotone::args::film_compression
