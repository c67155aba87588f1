#pragma once

// The arguments of the film normalise kernel, for the host stage and the
// kernel alike.

#include <cstdint>

#include "gpu/kernel_arguments.h"

namespace velotone::args::film_normalize {

inline constexpr const char* kernel = "kernel_velotone_clut_normalize";
using args::destination;
using args::source;
// Nonzero for the way back out of the tables' domain (equally the identity).
inline constexpr ValueSlot<uint32_t> inverse{2};

}  // namespace velotone::args::film_normalize
