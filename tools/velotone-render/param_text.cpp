/*
 * Translates between command-line text and the host's typed parameter values, choosing the rule by
 * the parameter's type string. For a setting, apply_settings first calls parse_value and then
 * in_range, which relies on the value already having the parameter's own type. The listing goes
 * the other way and builds a line from the parameter's description, showing options in a form that
 * parse_value accepts.
 */
#include "param_text.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "numbers.h"
#include "ofx/api/ofx_param.h"

namespace velotone::render {

namespace {

std::string lower(std::string text) {
    // The argument is an unsigned char because tolower is undefined for negative values other than
    // EOF, which a plain char above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::optional<bool> to_bool(const std::string& text) {
    const std::string word = lower(text);
    if (word == "true" || word == "on" || word == "yes" || word == "1") return true;
    if (word == "false" || word == "off" || word == "no" || word == "0") return false;
    return std::nullopt;
}

// Exact spelling is tried over the whole list before case is ignored, so with the options "Log"
// and "log" the text "log" gives 1, not 0. Among equal matches the first wins.
std::optional<int> option_index(const std::vector<std::string>& options, const std::string& text) {
    for (size_t i = 0; i < options.size(); ++i) {
        if (options[i] == text) return int(i);
    }
    for (size_t i = 0; i < options.size(); ++i) {
        if (lower(options[i]) == lower(text)) return int(i);
    }
    return std::nullopt;
}

std::string joined(const std::vector<std::string>& texts, const char* separator) {
    std::string all;
    for (const std::string& text : texts) {
        all += (all.empty() ? "" : separator) + text;
    }
    return all;
}

const char* kind_name(const std::string& type) {
    if (type == kOfxParamTypeDouble) return "double";
    if (type == kOfxParamTypeDouble2D) return "2d-double";
    if (type == kOfxParamTypeInteger) return "integer";
    if (type == kOfxParamTypeBoolean) return "boolean";
    if (type == kOfxParamTypeChoice) return "choice";
    if (type == kOfxParamTypeStrChoice) return "string-choice";
    if (type == kOfxParamTypeString) return "string";
    if (type == kOfxParamTypePushButton) return "push-button";
    // An unknown type is shown by its own string. The pointer belongs to the argument, so that
    // string must outlive the use of the result.
    return type.c_str();
}

Error bad_value(const host::ParamInfo& param, const std::string& text, const std::string& expected) {
    return Error(1, "bad value '" + text + "' for " + param.name + ": " + expected);
}

std::string default_text(const host::ParamInfo& param) {
    if (!param.default_value) {
        return "";
    }
    if (param.type == kOfxParamTypeChoice) {
        // A choice's default is stored as an index and shown as the option's text; an index
        // outside the list is shown as the bare number.
        const int index = std::get<int>(*param.default_value);
        return index >= 0 && index < int(param.options.size()) ? param.options[size_t(index)] : std::to_string(index);
    }
    const std::string text = host::to_text(*param.default_value);
    // An empty default is printed as a pair of quotes, so that the listing does not end in a bare
    // "default".
    return text.empty() ? "\"\"" : text;
}

}  // namespace

// Every kind either yields a value of the type the host stores for it or an error naming the
// parameter and what it takes. Ranges are not looked at here: a number outside the range still
// parses and is left to in_range.
Expected<host::ParamValue> parse_value(const host::ParamInfo& param, const std::string& text) {
    const std::string& type = param.type;
    if (type == kOfxParamTypeDouble) {
        if (const auto value = parse_number(text)) return *value;
        return unexpected_error(bad_value(param, text, "a number is expected"));
    }
    if (type == kOfxParamTypeDouble2D) {
        // The split is at the first comma. "1,2,3" leaves "2,3" for y, which parse_number refuses
        // because it must read the whole text, while "0.5, 1" passes because surrounding spaces
        // are dropped.
        const size_t comma = text.find(',');
        const auto x = comma == std::string::npos ? std::nullopt : parse_number(text.substr(0, comma));
        const auto y = comma == std::string::npos ? std::nullopt : parse_number(text.substr(comma + 1));
        if (x && y) return host::Double2{*x, *y};
        return unexpected_error(bad_value(param, text, "two numbers x,y are expected"));
    }
    if (type == kOfxParamTypeInteger) {
        if (const auto value = parse_whole_number(text)) return *value;
        return unexpected_error(bad_value(param, text, "a whole number is expected"));
    }
    if (type == kOfxParamTypeBoolean) {
        if (const auto value = to_bool(text)) return *value;
        return unexpected_error(bad_value(param, text, "true or false is expected"));
    }
    if (type == kOfxParamTypeChoice) {
        // Text goes before index, which matters when options are themselves numbers: with the
        // options "2", "1", "0" the text "0" picks index 2, and "0" counts as an index only when
        // no option reads so.
        if (const auto index = option_index(param.options, text)) return *index;
        if (const auto index = parse_whole_number(text); index && *index >= 0 && *index < int(param.options.size()))
            return *index;
        return unexpected_error(bad_value(param, text, "one of " + joined(param.options, ", ") + " is expected"));
    }
    if (type == kOfxParamTypeStrChoice) {
        // The result is the stored value, not an index. Values are tried before shown texts, and a
        // shown text stands for the value at the same position; the two lists may differ in
        // length, hence the bound check. Unlike a plain choice, a number is not taken as a
        // position.
        if (const auto index = option_index(param.option_values, text)) return param.option_values[size_t(*index)];
        if (const auto index = option_index(param.options, text); index && *index < int(param.option_values.size())) {
            return param.option_values[size_t(*index)];
        }
        return unexpected_error(bad_value(param, text, "one of " + joined(param.option_values, ", ") + " is expected"));
    }
    if (type == kOfxParamTypeString) {
        return text;
    }
    // Push buttons, pages, groups and unknown types end here. apply_settings presses buttons
    // before it would parse a value, so a button does not reach this from there.
    return unexpected_error(bad_value(param, text, "a " + std::string(kind_name(type)) + " takes no value"));
}

std::string range_text(const host::ParamInfo& param) {
    // Both ends are dereferenced without a check, so callers test minimum and maximum first.
    return "range " + host::to_text(*param.minimum) + " .. " + host::to_text(*param.maximum);
}

// The ends must hold the same type as the value, since std::get throws on another one. With a
// range of 0 to 1, 1.5 becomes 1 and 0.4 stays.
host::ParamValue in_range(const host::ParamInfo& param, const host::ParamValue& value) {
    // Each end that the parameter has; an unbounded end leaves the value.
    const auto clamp = [](auto number, const std::optional<host::ParamValue>& low,
                          const std::optional<host::ParamValue>& high, auto pick) {
        if (low) number = std::max(number, pick(*low));
        if (high) number = std::min(number, pick(*high));
        return number;
    };
    if (const auto* number = std::get_if<double>(&value)) {
        return clamp(*number, param.minimum, param.maximum,
                     [](const host::ParamValue& end) { return std::get<double>(end); });
    }
    if (const auto* pair = std::get_if<host::Double2>(&value)) {
        host::Double2 kept = *pair;
        // Each component has its own limits: for (0, 0) to (1, 2), the pair (3, 1.5) becomes (1,
        // 1.5).
        for (std::size_t i = 0; i < 2; ++i) {
            kept[i] = clamp(kept[i], param.minimum, param.maximum,
                            [i](const host::ParamValue& end) { return std::get<host::Double2>(end)[i]; });
        }
        return kept;
    }
    // A choice's value is an int too, but it is an index; the type test keeps it out of the clamp.
    if (const auto* number = std::get_if<int>(&value); number && param.type == kOfxParamTypeInteger) {
        return clamp(*number, param.minimum, param.maximum,
                     [](const host::ParamValue& end) { return std::get<int>(end); });
    }
    return value;
}

bool is_listed(const host::ParamInfo& param) {
    return param.type != kOfxParamTypePage && param.type != kOfxParamTypeGroup;
}

std::string describe_for_listing(const host::ParamInfo& param) {
    std::string line = param.name + "  " + kind_name(param.type);
    if (param.default_value) {
        line += "  default " + default_text(param);
    }
    if (param.minimum && param.maximum) {
        line += "  " + range_text(param);
    }
    if (param.increment) {
        line += "  step " + host::to_text(*param.increment);
    }
    // The stored value comes first, with the shown text in brackets where it differs: value "srgb"
    // shown as "sRGB" reads "srgb (sRGB)". A value without a shown text stands alone.
    if (param.type == kOfxParamTypeStrChoice && !param.option_values.empty()) {
        std::vector<std::string> pairs;
        for (size_t i = 0; i < param.option_values.size(); ++i) {
            const std::string& shown = i < param.options.size() ? param.options[i] : param.option_values[i];
            pairs.push_back(shown == param.option_values[i] ? shown : param.option_values[i] + " (" + shown + ")");
        }
        line += "  options " + joined(pairs, " | ");
    } else if (!param.options.empty()) {
        line += "  options " + joined(param.options, " | ");
    }
    if (!param.page.empty()) {
        line += "  page " + param.page;
    }
    if (param.secret) {
        line += "  (hidden)";
    }
    if (!param.enabled) {
        line += "  (disabled)";
    }
    return line;
}

}  // namespace velotone::render
