#pragma once

// The arguments of the gate weave kernel, for the host stage and the kernel
// alike. The values are the gate-weave record's, as the time curves wrote
// them for the frame.

#include "gpu/kernel_arguments.h"

namespace velotone::args::gate_weave_kernel {

inline constexpr const char* kernel = "kernel_gate_weave";
// A copy of the picture, and the woven picture.
using args::destination;
using args::source;
// "scale": the picture is enlarged by 1 / scale.
inline constexpr ValueSlot<float> scale{2};
// "translate_x" and "translate_y", in fractions of the frame.
inline constexpr ValueSlot<float> translate_x{3};
inline constexpr ValueSlot<float> translate_y{4};
// "angle", in radians.
inline constexpr ValueSlot<float> angle{5};

}  // namespace velotone::args::gate_weave_kernel
