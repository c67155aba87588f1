#pragma once

// The arguments of the derivative kernel of the edges detector, for the
// host and the kernel alike.

#include "gpu/kernel_arguments.h"

namespace velotone::args::edges_detector {

inline constexpr const char* kernel = "kernel_derivative_edges";
// The softened picture, bound as the pass's source.
inline constexpr TextureSlot soft = args::source;
// The edge mask, written (the pass's destination).
inline constexpr TextureSlot edges = args::destination;
// The distance, in pixels, of the samples the derivative compares.
inline constexpr ValueSlot<float> edge_width{2};
// The gain of the gradient before it is clamped to 0..1.
inline constexpr ValueSlot<float> edge_strength{3};

}  // namespace velotone::args::edges_detector
