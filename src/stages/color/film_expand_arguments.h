#pragma once

// The arguments of the film expand kernel, for the host stage and the
// kernel alike.

#include <cstdint>

#include "gpu/kernel_arguments.h"

namespace velotone::args::film_expand {

inline constexpr const char* kernel = "kernel_film_expand";
using args::destination;
using args::source;
// On the encoded values' scale (1 = white).
inline constexpr ValueSlot<float> blacks{2};
inline constexpr ValueSlot<float> whites{3};
inline constexpr ValueSlot<float> impact{4};
// 0 normal (per channel), luma_mode: the luma alone.
inline constexpr ValueSlot<int32_t> mode{5};
inline constexpr int32_t luma_mode = 1;

}  // namespace velotone::args::film_expand
