#pragma once

// The arguments of the viewport overlay kernel, for the host stage and the
// kernel alike.

#include <cstddef>

#include "gpu/kernel_arguments.h"

namespace velotone::args::viewport_overlay {

inline constexpr const char* kernel = "kernel_velotone_viewport_overlay";
using args::destination;
using args::source;
// The picture laid in, unscaled.
inline constexpr TextureSlot overlay{2};
// Where the overlay's top-left corner lies in the destination, in pixels.
struct Origin {
    float x = 0.0f, y = 0.0f;
};
static_assert(sizeof(Origin) == 8 && offsetof(Origin, y) == 4);
inline constexpr ValueSlot<Origin> origin{3};

}  // namespace velotone::args::viewport_overlay
