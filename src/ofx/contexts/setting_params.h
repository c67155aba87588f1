#pragma once

#include <string>

#include "ofx/param_definitions.h"

namespace velotone::ofx {

// A slider for a setting with a value and a range (a ranged value, a value
// with range): the value as default, the range as range and display range,
// evaluated on change, no parent group.
template <class Setting>
OFX::DoubleParamDescriptor* define_setting_param(OFX::ParamSetDescriptor& desc, const std::string& name,
                                                 const std::string& label, const std::string& hint,
                                                 OFX::PageParamDescriptor* page, const Setting& setting,
                                                 double increment) {
    return define_double_param(desc, name, label, hint, page, nullptr, setting.value, setting.min, setting.max,
                               increment, true);
}

}  // namespace velotone::ofx
