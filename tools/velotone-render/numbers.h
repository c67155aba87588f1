#pragma once

#include <optional>
#include <string>

namespace velotone::render {

// The finite number the whole text spells, or none.
std::optional<double> parse_number(const std::string& text);
// The whole number (an int) the whole text spells, or none.
std::optional<int> parse_whole_number(const std::string& text);

}  // namespace velotone::render
