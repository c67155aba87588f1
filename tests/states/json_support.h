#pragma once

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "states/json_archive.h"

namespace velotone::testing {

// One document holding the given named values (cereal::make_nvp), in order.
template <class... Values>
std::string write_json(Values&&... values) {
    std::ostringstream out;
    {
        states::JsonOutputArchive archive(out);
        archive(std::forward<Values>(values)...);
    }
    return out.str();
}

// Reads the given named values from one document, in order.
template <class... Values>
void read_json(const std::string& text, Values&&... values) {
    std::istringstream in(text);
    states::JsonInputArchive archive(in);
    archive(std::forward<Values>(values)...);
}

// The text of the exception that `action` throws, or "no failure".
template <class Action>
std::string failure_of(Action&& action) {
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no failure";
}

// The keys of a JSON object in document order.
inline std::vector<std::string> keys_of(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

inline nlohmann::ordered_json parse_ordered(const std::string& text) { return nlohmann::ordered_json::parse(text); }

}  // namespace velotone::testing
