#pragma once

// The parameters of a tool with profile presets, each written once as a row
// of the tool's table: its name, label and hint, what the definition gives
// it and the field of the record it is bound to. The tool defines and binds
// its parameters from the one table, in the table's order, so a parameter
// cannot be defined under one name and read under another.
//
// A row's `field` is a callable giving the field of a (const or mutable)
// record, e.g. [](auto& r) -> auto& { return r.scale; }.

#include <array>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "ofx/contexts/profile_selection.h"
#include "ofx/contexts/setting_params.h"
#include "ofx/param_definitions.h"

namespace velotone::ofx {

// A slider for a setting of the record (its value, minimum and maximum),
// bound to the setting's value. `reversed`: the record keeps the slider's
// range the other way round (maximum to minimum).
template <class Field>
struct SettingParam {
    const char* name;
    const char* label;
    const char* hint;
    ProfileRole role;
    double increment;
    Field field;
    bool reversed = false;

    template <class Record>
    OFX::ParamDescriptor* define(OFX::ParamSetDescriptor& desc, OFX::PageParamDescriptor* page,
                                 const Record& defaults) const {
        const auto& setting = field(defaults);
        if (reversed)
            return define_double_param(desc, name, label, hint, page, nullptr, setting.value, setting.max, setting.min,
                                       increment, true);
        return define_setting_param(desc, name, label, hint, page, setting, increment);
    }
    template <class Context, class Record>
    void bind(const Context& context, ProfileSelection<Record>& selection) const {
        selection.bind(context.template param<OFX::DoubleParam>(name), role,
                       [field = field](auto& r) -> auto& { return field(r).value; });
    }
};

// A slider of a fixed range for a plain number of the record: an integer
// slider for int bounds, a double one (with its step) for double bounds.
template <class Value, class Field>
struct RangeParam {
    using Param = std::conditional_t<std::is_same_v<Value, int>, OFX::IntParam, OFX::DoubleParam>;

    const char* name;
    const char* label;
    const char* hint;
    ProfileRole role;
    Value minimum, maximum;
    Field field;
    double increment = 0.0;
    bool secret = false;

    template <class Record>
    OFX::ParamDescriptor* define(OFX::ParamSetDescriptor& desc, OFX::PageParamDescriptor* page,
                                 const Record& defaults) const {
        OFX::ParamDescriptor* param;
        if constexpr (std::is_same_v<Param, OFX::IntParam>)
            param = define_int_param(desc, name, label, hint, page, nullptr, field(defaults), minimum, maximum, true);
        else
            param = define_double_param(desc, name, label, hint, page, nullptr, field(defaults), minimum, maximum,
                                        increment, true);
        if (secret) param->setIsSecret(true);
        return param;
    }
    template <class Context, class Record>
    void bind(const Context& context, ProfileSelection<Record>& selection) const {
        selection.bind(context.template param<Param>(name), role, field);
    }
};

// A fixed choice of two options (their names and labels), not animated,
// read at its current value as the option's index. The default is the
// record's field, or `default_index` when that is not negative.
template <class Field>
struct ChoiceParam {
    const char* name;
    const char* label;
    const char* hint;
    ProfileRole role;
    std::array<std::pair<const char*, const char*>, 2> options;
    Field field;
    int default_index = -1;

    template <class Record>
    OFX::ParamDescriptor* define(OFX::ParamSetDescriptor& desc, OFX::PageParamDescriptor* page,
                                 const Record& defaults) const {
        OFX::ChoiceParamDescriptor* choice = define_choice_param(desc, name, label, hint, page, nullptr);
        for (const auto& [option, option_label] : options) choice->appendOption(option, option_label);
        choice->setDefault(default_index < 0 ? int(field(defaults)) : default_index);
        choice->setAnimates(false);
        choice->setEnabled(true);
        return choice;
    }
    template <class Context, class Record>
    void bind(const Context& context, ProfileSelection<Record>& selection) const {
        selection.bind(context.template param<OFX::ChoiceParam>(name), role, field, ReadAt::current_value);
    }
};

// A switch of the record. `long_label` (when given) is its short and long
// label. A secret switch is hidden and keeps the host's animation.
template <class Field>
struct SwitchParam {
    const char* name;
    const char* label;
    ProfileRole role;
    Field field;
    ReadAt when;
    const char* long_label = nullptr;
    bool secret = false;

    template <class Record>
    OFX::ParamDescriptor* define(OFX::ParamSetDescriptor& desc, OFX::PageParamDescriptor* page,
                                 const Record& defaults) const {
        if (secret) {
            OFX::BooleanParamDescriptor* param = desc.defineBooleanParam(name);
            param->setLabels(label, label, label);
            param->setDefault(field(defaults));
            param->setEvaluateOnChange(true);
            param->setIsSecret(true);
            page->addChild(*param);
            return param;
        }
        OFX::BooleanParamDescriptor* param = define_switch_param(desc, name, label, page, field(defaults));
        if (long_label) param->setLabels(label, long_label, long_label);
        return param;
    }
    template <class Context, class Record>
    void bind(const Context& context, ProfileSelection<Record>& selection) const {
        selection.bind(context.template param<OFX::BooleanParam>(name), role, field, when);
    }
};

// Defines every parameter of `params` on `page` in the table's order; the
// one named `hidden` (when given) is defined secret.
template <const auto& params, class Record>
void define_params(OFX::ParamSetDescriptor& desc, OFX::PageParamDescriptor* page, const Record& defaults,
                   const char* hidden) {
    std::apply(
        [&](const auto&... param) {
            (
                [&] {
                    OFX::ParamDescriptor* defined = param.define(desc, page, defaults);
                    if (hidden && std::string_view(param.name) == hidden) defined->setIsSecret(true);
                }(),
                ...);
        },
        params);
}

// Binds every parameter of `params` the host has but the one named
// `hidden`.
template <const auto& params, class Context, class Record>
void bind_params(const Context& context, ProfileSelection<Record>& selection, const char* hidden) {
    std::apply(
        [&](const auto&... param) {
            ((hidden && std::string_view(param.name) == hidden ? void() : param.bind(context, selection)), ...);
        },
        params);
}

}  // namespace velotone::ofx
