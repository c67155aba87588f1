#pragma once

// A channel made a finite number of the picture's working precision.

#include <algorithm>

namespace velotone::kernels {

// v itself when it is finite; +inf the precision's largest finite value
// `largest`, -inf its lowest (-largest), NaN 0. Written as a clamp that
// hands a NaN on, then a NaN test: branch-free for the vector units.
inline float finite_value(float v, float largest) {
    const float clamped = std::min(std::max(v, -largest), largest);
    return v == v ? clamped : 0.0f;
}

}  // namespace velotone::kernels
