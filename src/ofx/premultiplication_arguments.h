#pragma once

// The arguments of the premultiplication kernels, for the host and the
// kernels alike.

#include "gpu/kernel_arguments.h"

namespace velotone::args::premultiplication {

// Straight colour of the source into the destination.
inline constexpr const char* unpremultiply_kernel = "kernel_unpremultiply";
using args::destination;
using args::source;

// Premultiplies a texture in place.
inline constexpr const char* premultiply_kernel = "kernel_premultiply";
inline constexpr TextureSlot texture{0};

}  // namespace velotone::args::premultiplication
