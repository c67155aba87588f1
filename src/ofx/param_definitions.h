#pragma once

#include <string>

#include "ofx/support/param_descriptors.h"

// The helpers with which every tool context defines its parameters. Each
// defines the parameter on the descriptor, gives it its three labels (all
// the same text) and hint, the settings of its kind, then the parent group
// (when given) and last adds it to the page (when given). Parameters of
// other kinds are defined with the Support library directly.
namespace velotone::ofx {

// A string choice, not animated, evaluated on change, with its name as
// script name. It has no options and no default yet: the caller appends the
// options and sets the default.
OFX::StrChoiceParamDescriptor* define_str_choice_param(OFX::ParamSetDescriptor& desc, const std::string& name,
                                                       const std::string& label, const std::string& hint,
                                                       OFX::PageParamDescriptor* page,
                                                       OFX::GroupParamDescriptor* parent);

// An animated choice of option indexes, evaluated on change, defaulting to
// option 0; the caller appends the options.
OFX::ChoiceParamDescriptor* define_choice_param(OFX::ParamSetDescriptor& desc, const std::string& name,
                                                const std::string& label, const std::string& hint,
                                                OFX::PageParamDescriptor* page, OFX::GroupParamDescriptor* parent);

// A scale double whose range and display range are both minimum..maximum.
// Animation is left at the host's default.
OFX::DoubleParamDescriptor* define_double_param(OFX::ParamSetDescriptor& desc, const std::string& name,
                                                const std::string& label, const std::string& hint,
                                                OFX::PageParamDescriptor* page, OFX::GroupParamDescriptor* parent,
                                                double default_value, double minimum, double maximum, double increment,
                                                bool evaluate_on_change);

// An integer whose range and display range are both minimum..maximum.
OFX::IntParamDescriptor* define_int_param(OFX::ParamSetDescriptor& desc, const std::string& name,
                                          const std::string& label, const std::string& hint,
                                          OFX::PageParamDescriptor* page, OFX::GroupParamDescriptor* parent,
                                          int default_value, int minimum, int maximum, bool evaluate_on_change);

// A tool's page: its three labels all `label`, and its hint.
OFX::PageParamDescriptor* define_page_param(OFX::ParamSetDescriptor& desc, const std::string& name,
                                            const std::string& label, const std::string& hint);

// A switch on the page (when given): not animated, evaluated on change, no
// hint, no parent group.
OFX::BooleanParamDescriptor* define_switch_param(OFX::ParamSetDescriptor& desc, const std::string& name,
                                                 const std::string& label, OFX::PageParamDescriptor* page,
                                                 bool default_value);

}  // namespace velotone::ofx
