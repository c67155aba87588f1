#pragma once

// The arguments of the texture holder's whole-texture kernels (crop, flip,
// quarter turn), for the host and the kernels alike. Each reads the source
// at 0 and writes the destination at 1.

#include <cstdint>

#include "gpu/kernel_arguments.h"

namespace velotone::args::texture_holder {

using args::destination;
using args::source;

namespace crop {
inline constexpr const char* kernel = "kernel_crop";
// The source pixel of the destination's (0, 0).
inline constexpr ValueSlot<int32_t> x0{2};
inline constexpr ValueSlot<int32_t> y0{3};
}  // namespace crop

namespace flip {
inline constexpr const char* kernel = "kernel_flip";
// Non-zero mirrors left-right (horizontal), top-bottom (vertical).
inline constexpr ValueSlot<uint8_t> horizontal{2};
inline constexpr ValueSlot<uint8_t> vertical{3};
}  // namespace flip

namespace rotate90 {
inline constexpr const char* kernel = "kernel_rotate90";
// 0 none, 2 counter-clockwise, any other clockwise.
inline constexpr ValueSlot<int32_t> mode{2};
}  // namespace rotate90

}  // namespace velotone::args::texture_holder
