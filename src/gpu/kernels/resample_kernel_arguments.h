#pragma once

// The arguments of the resampling kernels, for the host and the kernels
// alike: each reads the source at 0 and draws it at the destination's size
// at 1.

#include "gpu/kernel_arguments.h"

namespace velotone::args::resample_kernel {

inline constexpr const char* bilinear_kernel = "kernel_bilinear";
inline constexpr const char* bicubic_kernel = "kernel_bicubic";
inline constexpr const char* smooth_bicubic_kernel = "kernel_smooth_bicubic";
inline constexpr const char* box_average_kernel = "kernel_box_average";
using args::destination;
using args::source;

}  // namespace velotone::args::resample_kernel
