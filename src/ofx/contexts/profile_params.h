#pragma once

// The parameters of a tool, each written once as a row of the tool's table:
// its name, label and hint, what the definition gives it and the field of
// the record it is bound to. The tool defines and binds its parameters from
// the one table, in the table's order, so a parameter cannot be defined
// under one name and read under another. A tool with profile presets binds
// them to its ProfileSelection, a tool without to a ParamBindings, whose
// rows are all custom_only.
//
// A row's `field` is a callable giving the field of a (const or mutable)
// record, e.g. [](auto& r) -> auto& { return r.scale; }.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "ofx/contexts/fixed_choices.h"
#include "ofx/contexts/param_bindings.h"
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
    Absent absent = Absent::keep;

    template <class Record>
    OFX::ParamDescriptor* define(OFX::ParamSetDescriptor& desc, OFX::PageParamDescriptor* page,
                                 const Record& defaults) const {
        const auto& setting = field(defaults);
        if (reversed)
            return define_double_param(desc, name, label, hint, page, nullptr, setting.value, setting.max, setting.min,
                                       increment, true);
        return define_setting_param(desc, name, label, hint, page, setting, increment);
    }
    template <class Context, class Binder>
    void bind(const Context& context, Binder& binder) const {
        binder.bind(
            context.template param<OFX::DoubleParam>(name),
            role, [field = field](auto& r) -> auto& { return field(r).value; }, BindingOptions<>{.absent = absent});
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
    template <class Context, class Binder>
    void bind(const Context& context, Binder& binder) const {
        binder.bind(context.template param<Param>(name), role, field);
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
    template <class Context, class Binder>
    void bind(const Context& context, Binder& binder) const {
        binder.bind(context.template param<OFX::ChoiceParam>(name), role, field,
                    BindingOptions<>{.when = ReadAt::current_value});
    }
};

// The opposite of a switch: the field is on while the switch is off.
struct InvertedSwitch {
    template <class Field>
    Field to_field(bool value) const {
        return !value;
    }
    template <class Value>
    Value to_param(bool field) const {
        return !field;
    }
};

// A switch of the record. `long_label` (when given) is its long label and,
// unless `short_label` is given, its short one. A secret or animated switch
// keeps the host's animation; a secret one is hidden. `inverted`: the field
// is the switch's opposite. `switched_off`: "Disable All Tools" switches it
// off.
template <class Field>
struct SwitchParam {
    const char* name;
    const char* label;
    ProfileRole role;
    Field field;
    ReadAt when;
    const char* long_label = nullptr;
    bool secret = false;
    const char* short_label = nullptr;
    bool animates = false;
    bool evaluate_on_change = true;
    bool inverted = false;
    Absent absent = Absent::keep;
    bool switched_off = false;

    template <class Record>
    OFX::ParamDescriptor* define(OFX::ParamSetDescriptor& desc, OFX::PageParamDescriptor* page,
                                 const Record& defaults) const {
        const char* long_text = long_label ? long_label : label;
        const char* short_text = short_label ? short_label : long_text;
        const bool default_value = inverted ? !field(defaults) : bool(field(defaults));
        if (secret || animates) {
            OFX::BooleanParamDescriptor* param = desc.defineBooleanParam(name);
            param->setLabels(label, short_text, long_text);
            param->setDefault(default_value);
            param->setEvaluateOnChange(evaluate_on_change);
            if (secret) param->setIsSecret(true);
            page->addChild(*param);
            return param;
        }
        OFX::BooleanParamDescriptor* param = define_switch_param(desc, name, label, page, default_value);
        if (long_label) param->setLabels(label, short_text, long_text);
        if (!evaluate_on_change) param->setEvaluateOnChange(false);
        return param;
    }
    template <class Context, class Binder>
    void bind(const Context& context, Binder& binder) const {
        auto* param = context.template param<OFX::BooleanParam>(name);
        if (inverted)
            binder.bind(param, role, field,
                        BindingOptions<InvertedSwitch>{.when = when, .absent = absent, .switched_off = switched_off});
        else
            binder.bind(param, role, field,
                        BindingOptions<>{.when = when, .absent = absent, .switched_off = switched_off});
    }
};

// The `enabled` field of a tool's record.
struct EnabledField {
    template <class Record>
    auto& operator()(Record& record) const {
        return record.enabled;
    }
};

// A tool's "Enabled" switch, which "Disable All Tools" switches off; by
// default the record's `enabled`.
template <class Field = EnabledField>
constexpr SwitchParam<Field> enable_switch(const char* name, ReadAt when, Absent absent = Absent::keep,
                                           Field field = {}) {
    return {.name = name,
            .label = "Enabled",
            .role = ProfileRole::custom_only,
            .field = field,
            .when = when,
            .absent = absent,
            .switched_off = true};
}

// A choice's option index and the value the option stands for, given by
// `value_of(position)`: an index outside the options stands for the first
// option, a value no option stands for gives the first option.
template <std::size_t N, class ValueOf>
struct OptionValue {
    ValueOf value_of;

    template <class Field, class Value>
    Field to_field(const Value& index) const {
        return static_cast<Field>(value_of(choice_position(int(index), N)));
    }
    template <class Value, class Field>
    Value to_param(const Field& value) const {
        for (std::size_t i = 0; i < N; ++i) {
            if (value_of(i) == value) return static_cast<Value>(i);
        }
        return Value{};
    }
};

// The values of a fixed choice's options (fixed_choices.h).
template <std::size_t N>
struct FixedOptionValues {
    const std::array<FixedChoice, N>* options;
    std::int32_t operator()(std::size_t position) const { return (*options)[position].value; }
};

// A choice of fixed options (fixed_choices.h), not animated, read at its
// current value as the value its option stands for; the record's field
// gives the default. Where the host lacks it, `absent` zero gives the field
// 0 (the first option's value in every list).
template <std::size_t N, class Field>
struct FixedChoiceParam {
    using Convert = OptionValue<N, FixedOptionValues<N>>;

    const char* name;
    const char* label;
    const char* hint;
    ProfileRole role;
    const std::array<FixedChoice, N>& options;
    Field field;
    Absent absent = Absent::keep;

    template <class Record>
    OFX::ParamDescriptor* define(OFX::ParamSetDescriptor& desc, OFX::PageParamDescriptor* page,
                                 const Record& defaults) const {
        OFX::ChoiceParamDescriptor* choice = define_choice_param(desc, name, label, hint, page, nullptr);
        choice->setAnimates(false);
        append_fixed_options(*choice, options);
        choice->setDefault(Convert{{&options}}.template to_param<int>(field(defaults)));
        return choice;
    }
    template <class Context, class Binder>
    void bind(const Context& context, Binder& binder) const {
        binder.bind(context.template param<OFX::ChoiceParam>(name), role, field,
                    BindingOptions<Convert>{.when = ReadAt::current_value, .absent = absent, .convert = {{&options}}});
    }
};

// The values of a listed choice's options: their entries of `values`, or
// their positions without values.
template <std::size_t N>
struct ListedOptionValues {
    const std::array<std::int32_t, N>* values;
    std::int32_t operator()(std::size_t position) const {
        return values ? (*values)[position] : std::int32_t(position);
    }
};

// A choice of the texts `options` (each its own label), not animated,
// starting at the first option and read at the render time as the value its
// option stands for (see ListedOptionValues); where the host lacks it, the
// field is 0.
template <std::size_t N, class Field>
struct ListedChoiceParam {
    const char* name;
    const char* label;
    const char* hint;
    ProfileRole role;
    const std::array<const char*, N>& options;
    const std::array<std::int32_t, N>* values;
    Field field;
    bool evaluate_on_change = true;

    template <class Record>
    OFX::ParamDescriptor* define(OFX::ParamSetDescriptor& desc, OFX::PageParamDescriptor* page, const Record&) const {
        OFX::ChoiceParamDescriptor* choice = define_choice_param(desc, name, label, hint, page, nullptr);
        choice->setAnimates(false);
        if (!evaluate_on_change) choice->setEvaluateOnChange(false);
        for (const char* option : options) choice->appendOption(option, option);
        return choice;
    }
    template <class Context, class Binder>
    void bind(const Context& context, Binder& binder) const {
        binder.bind(
            context.template param<OFX::ChoiceParam>(name), role, field,
            BindingOptions<OptionValue<N, ListedOptionValues<N>>>{.absent = Absent::zero, .convert = {{values}}});
    }
};

template <std::size_t N, class Field>
ListedChoiceParam(const char*, const char*, const char*, ProfileRole, const std::array<const char*, N>&,
                  const std::array<std::int32_t, N>*, Field, bool = true) -> ListedChoiceParam<N, Field>;
// Without values.
template <std::size_t N, class Field>
ListedChoiceParam(const char*, const char*, const char*, ProfileRole, const std::array<const char*, N>&, std::nullptr_t,
                  Field, bool = true) -> ListedChoiceParam<N, Field>;

// Defines every parameter of `params` on `page` in the table's order; the
// one named `hidden` (when given) is defined secret.
template <const auto& params, class Record>
void define_params(OFX::ParamSetDescriptor& desc, OFX::PageParamDescriptor* page, const Record& defaults,
                   const char* hidden = nullptr) {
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

// Binds every parameter of `params` but the one named `hidden` to the
// tool's profile selection (or, for a tool without profiles, its
// ParamBindings).
template <const auto& params, class Context, class Record, template <class> class Binder = ProfileSelection>
void bind_params(const Context& context, Binder<Record>& binder, const char* hidden = nullptr) {
    std::apply(
        [&](const auto&... param) {
            ((hidden && std::string_view(param.name) == hidden ? void() : param.bind(context, binder)), ...);
        },
        params);
}

}  // namespace velotone::ofx
