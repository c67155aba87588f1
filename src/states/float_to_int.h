#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

namespace velotone {

// `value` turned into Int toward zero, as a cast does, but defined for every
// float: a NaN gives `fallback`, a value beyond Int's range (an infinity) the
// nearest end of the range. For values computed from settings that hosts and
// files hand over, where a plain cast of a NaN or an infinity is undefined.
template <class Int, class Float>
Int saturating_cast(Float value, Int fallback = 0) {
    static_assert(std::is_integral_v<Int> && std::is_floating_point_v<Float>);
    if (std::isnan(value)) return fallback;
    constexpr Int low = std::numeric_limits<Int>::min(), high = std::numeric_limits<Int>::max();
    if (value <= Float(low)) return low;
    // Float(high) may round up to the next power of two: a value that reaches
    // it is beyond the range.
    if (value >= Float(high)) return high;
    return Int(value);
}

}  // namespace velotone
