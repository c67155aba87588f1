#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/param.h"
#include "host/param_value.h"

namespace velotone::host {

// A parameter as a host's panel would show it.
struct ParamInfo {
    std::string name;
    std::string type;  // kOfxParamTypeDouble, kOfxParamTypeChoice, ...
    std::string label;
    std::string hint;
    std::string parent;
    bool secret = false;
    bool enabled = true;
    bool animates = false;
    bool evaluate_on_change = false;
    std::optional<ParamValue> default_value;
    // For numeric kinds: the range, absent when it is unbounded.
    std::optional<ParamValue> minimum;
    std::optional<ParamValue> maximum;
    // For doubles and 2D doubles: the step of the host's slider.
    std::optional<double> increment;
    // For choices: the texts shown; for string-valued choices also the
    // values they stand for, in the same order.
    std::vector<std::string> options;
    std::vector<std::string> option_values;
    // For pages: the parameters listed on it.
    std::vector<std::string> children;
    // The page that lists the parameter; empty when none does.
    std::string page;
    unsigned int key_count = 0;
};

ParamInfo describe_param(const Param& param);

}  // namespace velotone::host
