#pragma once

// The arguments of the output blend kernel, for the host stage and the
// kernel alike.

#include "gpu/kernel_arguments.h"

namespace velotone::args::output_blend {

inline constexpr const char* kernel = "kernel_velotone_output_blend";
// The processed picture.
using args::destination;
using args::source;
// The unprocessed picture; without one the source is copied.
inline constexpr TextureSlot unprocessed{2};
// 0 to 1: how much of the processed picture.
inline constexpr ValueSlot<float> opacity{3};

}  // namespace velotone::args::output_blend
