#pragma once

// The arguments of the false-colour zone kernel, for the host stage and the
// kernel alike.

#include <cstdint>

#include "gpu/kernel_arguments.h"

namespace velotone::args::false_colors {

inline constexpr const char* kernel = "kernel_falseColor";
using args::destination;
using args::source;
// The zone colours, darkest zone first: red, green and blue per entry,
// packed.
inline constexpr BufferSlot<float> palette{2};
// The palette's entries.
inline constexpr ValueSlot<int32_t> palette_size{3};

}  // namespace velotone::args::false_colors
