#pragma once

// The arguments of the vignette kernel, for the host stage and the kernel
// alike.

#include <array>
#include <cstdint>

#include "gpu/kernel_arguments.h"

namespace velotone::args::vignette_kernel {

// Two floats in x, y order.
using Float2 = std::array<float, 2>;

inline constexpr const char* kernel = "kernel_vignette";
using args::destination;
using args::source;
// The centre, 0..1 across and down the frame.
inline constexpr ValueSlot<Float2> centre{2};
// The radii between which the exposure changes (1 at the corners of a
// centred frame).
inline constexpr ValueSlot<float> inner_radius{3};
inline constexpr ValueSlot<float> outer_radius{4};
// The change of exposure at and beyond the outer radius, in stops.
inline constexpr ValueSlot<float> exposure{5};
// The shape, -1 (wider) to 1 (taller), 0 round.
inline constexpr ValueSlot<float> ratio{6};
// How much of the change is mixed in, 0..1.
inline constexpr ValueSlot<float> opacity{7};
// Four integer options, always bound as 0; the kernel reads none of them.
inline constexpr ValueSlot<int32_t> option_a{8};
inline constexpr ValueSlot<int32_t> option_b{9};
inline constexpr ValueSlot<int32_t> option_c{10};
inline constexpr ValueSlot<int32_t> option_d{11};
// The source's width in pixels.
inline constexpr ValueSlot<int32_t> source_width{12};
// The viewport's corners, normalised: the whole frame is (0, 0) to (1, 1).
inline constexpr ValueSlot<Float2> viewport_first{13};
inline constexpr ValueSlot<Float2> viewport_second{14};

}  // namespace velotone::args::vignette_kernel
