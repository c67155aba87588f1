#pragma once

// The arguments of the morphology passes (dilate, erode), for the host and
// the kernels alike: each pass reads the source at 0 and writes the
// destination at 1.

#include <array>
#include <cstdint>

#include "gpu/kernel_arguments.h"

namespace velotone::args::morph_kernel {

inline constexpr const char* dilate_kernel = "kernel_dilate";
inline constexpr const char* erode_kernel = "kernel_erode";
using args::destination;
using args::source;
// The window reaches `size` pixels each way.
inline constexpr ValueSlot<int32_t> size{2};
// (1, 0) along rows, (0, 1) along columns.
inline constexpr ValueSlot<std::array<int32_t, 2>> direction{3};

}  // namespace velotone::args::morph_kernel
