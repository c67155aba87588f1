#pragma once

#include <optional>
#include <string>

namespace velotone::render {

// One rule for every number on the command line: a decimal number (digits
// with an optional sign, fraction and exponent; no hexadecimal, no infinity
// or NaN), the spaces around it ignored.

// The finite number the text spells, or none.
std::optional<double> parse_number(const std::string& text);
// The whole number (an int) the text spells, or none.
std::optional<int> parse_whole_number(const std::string& text);

}  // namespace velotone::render
