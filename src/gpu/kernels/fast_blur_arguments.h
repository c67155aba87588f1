#pragma once

// The arguments of the fast blur's line convolution, for the host and the
// kernel alike.

#include <array>
#include <cstdint>

#include "gpu/kernel_arguments.h"

namespace velotone::args::fast_blur {

inline constexpr const char* kernel = "kernel_convolve2_line";
// Read at the output's pixel coordinates.
inline constexpr TextureSlot input{0};
inline constexpr TextureSlot output{1};
// `taps` pairs: a weight each and an offset in texels of the pass.
inline constexpr BufferSlot<float> weights{2};
inline constexpr BufferSlot<float> offsets{3};
inline constexpr ValueSlot<int32_t> taps{4};
// (1, 0) along rows; any non-zero y along columns.
inline constexpr ValueSlot<std::array<float, 2>> direction{5};

}  // namespace velotone::args::fast_blur
