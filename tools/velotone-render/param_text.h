#pragma once

#include <string>

#include "base/expected.h"
#include "host/param_info.h"
#include "host/param_value.h"

namespace velotone::render {

// The value a command line's text stands for, by the parameter's kind: a
// number, "x,y", true/false (also on/off, yes/no, 1/0), a choice's shown
// text or option index, a string choice's value or shown text, any text
// for a string. The error says what the parameter takes.
Expected<host::ParamValue> parse_value(const host::ParamInfo& param, const std::string& text);

// The value the host keeps of `value`: a number clamped to the parameter's
// range (each of a pair's numbers to its own), anything else as it is.
host::ParamValue in_range(const host::ParamInfo& param, const host::ParamValue& value);

// "range <minimum> .. <maximum>", for a parameter with both.
std::string range_text(const host::ParamInfo& param);

// One line of --list-params: name, kind, default, range, step, page and
// options.
std::string describe_for_listing(const host::ParamInfo& param);

// Whether the listing shows the parameter: pages and groups only arrange
// the others.
bool is_listed(const host::ParamInfo& param);

}  // namespace velotone::render
