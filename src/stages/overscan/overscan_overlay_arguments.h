#pragma once

// The arguments of the overscan overlay kernel, for the host stage and the
// kernel alike.

#include <array>
#include <cstdint>

#include "gpu/kernel_arguments.h"

namespace velotone::args::overscan_overlay {

inline constexpr const char* kernel = "kernel_velotone_overscan_overlay";
// The picture read and the picture written (they may be one texture).
using args::destination;
using args::source;
// The layer laid over the picture; without one the source is copied.
inline constexpr TextureSlot overlay{2};
// The layer's opacity.
inline constexpr ValueSlot<float> level{3};
// Two switches bound as one byte each (0 or 1) that select nothing: the
// stage binds 0 and the kernel reads neither.
inline constexpr ValueSlot<uint8_t> switch_a{4};
inline constexpr ValueSlot<uint8_t> switch_b{5};
// Where the layer's top-left corner lies on the picture, in pixels (x, y).
inline constexpr ValueSlot<std::array<float, 2>> offset{6};

}  // namespace velotone::args::overscan_overlay
