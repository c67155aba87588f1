#pragma once

// The arguments of the overlay kernel, for the host stage and the kernel
// alike.

#include <cstddef>

#include "gpu/kernel_arguments.h"

namespace velotone::args::overlay {

inline constexpr const char* kernel = "kernel_overlay_image";
using args::destination;
using args::source;
// The fitted image; without one the source is copied.
inline constexpr TextureSlot image{2};
// Scales the image's alpha (1 by default).
inline constexpr ValueSlot<float> opacity{3};
// Where the image sits in the destination, in pixels.
struct Offset {
    float x = 0.0f, y = 0.0f;
};
static_assert(sizeof(Offset) == 8 && offsetof(Offset, y) == 4);
inline constexpr ValueSlot<Offset> offset{6};

}  // namespace velotone::args::overlay
