#pragma once

// The arguments of the white balance kernel, for the host stage and the
// kernel alike.

#include "gpu/kernel_arguments.h"

namespace velotone::args::white_balance {

inline constexpr const char* kernel = "kernel_white_balance";
using args::destination;
using args::source;
// -0.8 to 0.8, 0 neutral: the parameters' ranges mapped.
inline constexpr ValueSlot<float> temperature{2};
inline constexpr ValueSlot<float> tint{3};

}  // namespace velotone::args::white_balance
