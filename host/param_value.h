#pragma once

#include <array>
#include <string>
#include <variant>

namespace velotone::host {

using Double2 = std::array<double, 2>;

// The value of one parameter: bool for booleans, int for integers and
// choices (the option index), double for doubles, Double2 for 2D doubles,
// std::string for strings and string-valued choices.
using ParamValue = std::variant<bool, int, double, Double2, std::string>;

// The value between two keys at `fraction` (0 at `from`, 1 at `to`):
// linear for doubles, linear and rounded for integers, `from` for the kinds
// that cannot be blended.
ParamValue interpolate(const ParamValue& from, const ParamValue& to, double fraction);

// The value as text: "1", "0.25", "0.5,-1", "true", or the string itself.
std::string to_text(const ParamValue& value);

}  // namespace velotone::host
