#include "numbers.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

namespace velotone::render {

namespace {

// The text without the spaces around it and without one leading plus sign
// (a sign must be followed by the number itself); empty when nothing is left
// or a second sign follows the plus.
std::string_view number_part(const std::string& text) {
    std::string_view part(text);
    while (!part.empty() && std::isspace(static_cast<unsigned char>(part.front()))) part.remove_prefix(1);
    while (!part.empty() && std::isspace(static_cast<unsigned char>(part.back()))) part.remove_suffix(1);
    if (part.starts_with('+')) {
        part.remove_prefix(1);
        if (part.starts_with('+') || part.starts_with('-')) return {};
    }
    return part;
}

// The number when `from_chars` reads the whole part.
template <class Number>
std::optional<Number> whole_part(std::string_view part) {
    Number value{};
    const char* end = part.data() + part.size();
    const auto [stop, error] = std::from_chars(part.data(), end, value);
    return !part.empty() && error == std::errc() && stop == end ? std::optional(value) : std::nullopt;
}

}  // namespace

std::optional<double> parse_number(const std::string& text) {
    const auto value = whole_part<double>(number_part(text));
    return value && std::isfinite(*value) ? value : std::nullopt;
}

std::optional<int> parse_whole_number(const std::string& text) { return whole_part<int>(number_part(text)); }

}  // namespace velotone::render
