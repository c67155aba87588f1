#pragma once

// The arguments of the chromatic-aberration reduction kernels, for the host
// stage and the kernels alike.

#include "gpu/kernel_arguments.h"

namespace velotone::args::ca_reduction_kernel {

// The correction mask from the working picture's edges and colour.
namespace overlay {
inline constexpr const char* kernel = "kernel_ca_reduction_overlay";
// The working picture, bound as the pass's source.
inline constexpr TextureSlot working = args::source;
// The correction mask, written (the pass's destination).
inline constexpr TextureSlot mask = args::destination;
// The edge mask: the same texture as the correction mask, read only at the
// pixel written.
inline constexpr TextureSlot edges{2};
// The blurred working picture.
inline constexpr TextureSlot blurred{3};
// Mapped "amount".
inline constexpr ValueSlot<float> amount{4};
// s = d x 0.25, d mapped "details": how far beyond the fringe the sides
// are sampled.
inline constexpr ValueSlot<float> spread{5};
}  // namespace overlay

// The correction of the full-size source (0) into the destination (1).
namespace reduction {
inline constexpr const char* kernel = "kernel_ca_reduction";
using args::destination;
using args::source;
// The widened correction mask at the working size.
inline constexpr TextureSlot mask{2};
// The colour-averaged working picture.
inline constexpr TextureSlot averaged{3};
}  // namespace reduction

}  // namespace velotone::args::ca_reduction_kernel
