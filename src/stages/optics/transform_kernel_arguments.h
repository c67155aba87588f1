#pragma once

// The arguments of the transform and warp kernels, for the host stages and
// the kernels alike. Both draw the source (0) into a temporary (1).

#include <array>

#include "gpu/kernel_arguments.h"

namespace velotone::args::transform_kernel {

// The picture scaled, moved and turned about the frame centre.
namespace transformation {
inline constexpr const char* kernel = "kernel_transformation";
using args::destination;
using args::source;
// The picture's size against the frame's, across and down.
inline constexpr ValueSlot<float> scale_x{2};
inline constexpr ValueSlot<float> scale_y{3};
// The picture moved by minus this, in fractions of the frame.
inline constexpr ValueSlot<float> offset_x{4};
inline constexpr ValueSlot<float> offset_y{5};
// The turn, in radians.
inline constexpr ValueSlot<float> rotation{6};
// RGBA shown wherever the picture does not reach.
inline constexpr ValueSlot<std::array<float, 4>> fill{7};
}  // namespace transformation

// The picture redrawn through a perspective matrix.
namespace warp {
inline constexpr const char* kernel = "kernel_warp";
using args::destination;
using args::source;
// Nine floats, the 3 x 3 matrix column by column (element (r, c) at
// 3 c + r), that takes the picture's unit square to its new place.
inline constexpr BufferSlot<float> matrix{2};
}  // namespace warp

}  // namespace velotone::args::transform_kernel
