#include "host/param_info.h"

#include <cfloat>
#include <climits>

namespace velotone::host {

namespace {

std::optional<ParamValue> bound(const PropertySet& props, const char* name, const std::string& type) {
    if (type == kOfxParamTypeDouble) {
        const double value = props.get_double(name);
        return value == DBL_MAX || value == -DBL_MAX ? std::nullopt : std::optional<ParamValue>(value);
    }
    if (type == kOfxParamTypeDouble2D) {
        const Double2 value{props.get_double(name, 0), props.get_double(name, 1)};
        const bool unbounded =
            value[0] == DBL_MAX || value[0] == -DBL_MAX || value[1] == DBL_MAX || value[1] == -DBL_MAX;
        return unbounded ? std::nullopt : std::optional<ParamValue>(value);
    }
    if (type == kOfxParamTypeInteger) {
        const int value = props.get_int(name);
        return value == INT_MAX || value == INT_MIN ? std::nullopt : std::optional<ParamValue>(value);
    }
    return std::nullopt;
}

// The first page of the parameter's set that lists it.
std::string page_of(const Param& param) {
    for (const auto& other : param.owner().params()) {
        if (other->type() != kOfxParamTypePage || !other->properties().has(kOfxParamPropPageChild)) {
            continue;
        }
        for (const std::string& child : other->properties().get_strings(kOfxParamPropPageChild)) {
            if (child == param.name()) {
                return other->name();
            }
        }
    }
    return "";
}

}  // namespace

ParamInfo describe_param(const Param& param) {
    const PropertySet& props = param.properties();
    ParamInfo info;
    info.name = param.name();
    info.type = param.type();
    info.label = props.get_string(kOfxPropLabel);
    info.hint = props.get_string(kOfxParamPropHint);
    info.parent = props.get_string(kOfxParamPropParent);
    info.secret = props.get_int(kOfxParamPropSecret) != 0;
    info.enabled = props.get_int(kOfxParamPropEnabled) != 0;
    if (param.has_value()) {
        info.animates = props.get_int(kOfxParamPropAnimates) != 0;
        info.evaluate_on_change = props.get_int(kOfxParamPropEvaluateOnChange) != 0;
        info.default_value = param.default_value();
        info.key_count = param.key_count();
    }
    if (props.has(kOfxParamPropMin)) {
        info.minimum = bound(props, kOfxParamPropMin, param.type());
        info.maximum = bound(props, kOfxParamPropMax, param.type());
    }
    if (props.has(kOfxParamPropIncrement)) {
        info.increment = props.get_double(kOfxParamPropIncrement);
    }
    if (props.has(kOfxParamPropChoiceOption)) {
        info.options = props.get_strings(kOfxParamPropChoiceOption);
    }
    if (props.has(kOfxParamPropChoiceEnum)) {
        info.option_values = props.get_strings(kOfxParamPropChoiceEnum);
    }
    if (props.has(kOfxParamPropPageChild)) {
        info.children = props.get_strings(kOfxParamPropPageChild);
    }
    info.page = page_of(param);
    return info;
}

}  // namespace velotone::host
