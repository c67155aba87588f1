#pragma once

// The chain's light encoding, v = sign(L) |L|^(1/2.2), for reference values
// in tests of the effects that work on linear light.

#include <cmath>

namespace velotone::testing {

inline float to_linear(float v) { return std::copysign(std::pow(std::fabs(v), 2.2f), v); }
inline float to_chain(float l) { return std::copysign(std::pow(std::fabs(l), 1.0f / 2.2f), l); }

}  // namespace velotone::testing
