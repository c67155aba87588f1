#pragma once

// The arguments of the pass kernel, for the host and the kernel alike.

#include "gpu/kernel_arguments.h"

namespace velotone::args::pass_kernel {

inline constexpr const char* kernel = "kernel_velotone_pass";
using args::destination;
using args::source;

}  // namespace velotone::args::pass_kernel
