#pragma once

// The arguments of the unary kernels' separable convolutions on one-channel
// float planes, for the host and the kernels alike (both passes take the
// same list).

#include <cstdint>

#include "gpu/kernel_arguments.h"

namespace velotone::args::unary_kernel {

inline constexpr const char* horizontal_kernel = "kernel_convolve_horizontal";
inline constexpr const char* vertical_kernel = "kernel_convolve_vertical";
// width x height floats each, row by row.
inline constexpr BufferSlot<float> input{0};
inline constexpr BufferSlot<float> output{1};
inline constexpr ValueSlot<int32_t> width{2};
inline constexpr ValueSlot<int32_t> height{3};
// `count` taps, the centre tap at (count - 1) / 2.
inline constexpr BufferSlot<float> taps{4};
inline constexpr ValueSlot<int32_t> count{5};
// Every mode clamps to the edge.
inline constexpr ValueSlot<int32_t> mode{6};
// The plane's channel, for the record only.
inline constexpr ValueSlot<int32_t> channel{7};

}  // namespace velotone::args::unary_kernel
