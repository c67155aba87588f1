#pragma once

// The arguments of the finite source kernel, for the host and the kernel
// alike.

#include "gpu/kernel_arguments.h"

namespace velotone::args::finite_source {

inline constexpr const char* kernel = "kernel_finite_source";
// Read and written in place.
inline constexpr TextureSlot texture{0};

}  // namespace velotone::args::finite_source
