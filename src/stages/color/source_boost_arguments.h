#pragma once

// The arguments of the source boost kernel, for the host stage and the
// kernel alike.

#include <cstdint>

#include "gpu/kernel_arguments.h"

namespace velotone::args::source_boost {

inline constexpr const char* kernel = "kernel_velotone_source_boost";
using args::destination;
using args::source;
// The camera's exposure compensation E in stops.
inline constexpr ValueSlot<float> exposure{2};
// The developer: contrast c (-1 to 1), midtone point m (-0.5 to 0.5),
// colour contrast q (0 to 1, 1 neutral), colour boost b (-1 to 1).
inline constexpr ValueSlot<float> contrast{3};
inline constexpr ValueSlot<float> midtone_point{4};
inline constexpr ValueSlot<float> color_contrast{5};
inline constexpr ValueSlot<float> color_boost{6};
// Nonzero while the developer is on; without it only the exposure applies.
inline constexpr ValueSlot<uint32_t> developer_enabled{7};

}  // namespace velotone::args::source_boost
