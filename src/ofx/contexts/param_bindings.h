#pragma once

// The parameters of a tool, each bound to the field of the tool's record it
// stands for: the one list writes the record for a render, switches the
// tool off for "Disable All Tools" and, for a tool with profile presets
// (profile_selection.h), gives the parameters a profile's values.

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "ofx/support/params.h"

namespace velotone::ofx {

// When a parameter is read for the State.
enum class ReadAt { render_time, current_value };

// What a parameter is to the profile selection. A tool without profiles
// binds every parameter custom_only: the parameter alone gives its field.
enum class ProfileRole {
    custom,       // hidden while a profile is chosen; takes the profile's value
    strength,     // always shown; takes the profile's value and is applied over the profile
    custom_only,  // read only with "Custom"; a profile neither sets it nor is changed by it
};

// What the record gets where the host lacks the parameter.
enum class Absent {
    keep,  // the field as it was
    zero,  // the field's zero value (false, 0, the first option's value)
};

// How a parameter's value becomes its field's and back: a plain cast
// (doubles narrowed to the field's float, choices give their option index).
struct CastValue {
    template <class Field, class Value>
    Field to_field(const Value& value) const {
        return static_cast<Field>(value);
    }
    template <class Value, class Field>
    Value to_param(const Field& field) const {
        return static_cast<Value>(field);
    }
};

// One parameter and the field of the record it stands for.
template <class Record>
class ParamBinding {
public:
    ParamBinding(ProfileRole role, bool switched_off) : role_(role), switched_off_(switched_off) {}
    virtual ~ParamBinding() = default;
    ProfileRole role() const { return role_; }
    bool from_profile() const { return role_ != ProfileRole::custom_only; }
    // "Disable All Tools" sets the parameter and its field to zero (off).
    bool switched_off() const { return switched_off_; }

    // The parameter; null where the host lacks it.
    virtual OFX::ValueParam* param() const = 0;
    virtual void set_default(const Record& profile) const = 0;
    virtual void set_value(const Record& profile) const = 0;
    virtual void write(Record& record, double time) const = 0;
    virtual void switch_off(Record& record) const = 0;

private:
    ProfileRole role_;
    bool switched_off_;
};

// What a parameter's row asks of its binding besides the field.
template <class Convert = CastValue>
struct BindingOptions {
    ReadAt when = ReadAt::render_time;
    Absent absent = Absent::keep;
    Convert convert = {};
    // "Disable All Tools" switches it off.
    bool switched_off = false;
};

// `field` is a callable giving the field of a (const or mutable) record,
// e.g. [](auto& r) -> auto& { return r.scale.value; }; the options' convert
// turns the parameter's value into the field's and back (see CastValue).
// The parameter is null where the host lacks it.
template <class Record, class Param, class Field, class Convert = CastValue>
class FieldBinding final : public ParamBinding<Record> {
public:
    using Value = decltype(std::declval<const Param&>().getValue());

    FieldBinding(Param* param, ProfileRole role, Field field, BindingOptions<Convert> options)
        : ParamBinding<Record>(role, options.switched_off),
          param_(param),
          field_(std::move(field)),
          options_(std::move(options)) {}

    OFX::ValueParam* param() const override { return param_; }
    void set_default(const Record& profile) const override {
        if (param_) param_->setDefault(options_.convert.template to_param<Value>(field_(profile)));
    }
    void set_value(const Record& profile) const override {
        if (param_) param_->setValue(options_.convert.template to_param<Value>(field_(profile)));
    }
    void write(Record& record, double time) const override {
        auto& field = field_(record);
        using FieldValue = std::remove_reference_t<decltype(field)>;
        if (!param_) {
            if (options_.absent == Absent::zero) field = FieldValue{};
            return;
        }
        const Value value = options_.when == ReadAt::render_time ? param_->getValueAtTime(time) : param_->getValue();
        field = options_.convert.template to_field<FieldValue>(value);
    }
    void switch_off(Record& record) const override {
        if (param_) param_->setValue(Value{});
        auto& field = field_(record);
        field = std::remove_reference_t<decltype(field)>{};
    }

private:
    Param* param_;
    Field field_;
    BindingOptions<Convert> options_;
};

template <class Record>
class ParamBindings {
public:
    // Maps a fetched parameter to a field of the record. A null parameter
    // (the host lacks it) is bound only where its field is zeroed then or
    // switched off. Returns the parameter.
    template <class Param, class Field, class Convert = CastValue>
    Param* bind(Param* param, ProfileRole role, Field field, BindingOptions<Convert> options = {}) {
        if (!param && options.absent == Absent::keep && !options.switched_off) return nullptr;
        bindings_.push_back(std::make_unique<FieldBinding<Record, Param, Field, Convert>>(param, role, std::move(field),
                                                                                          std::move(options)));
        return param;
    }

    // Every field from its parameter at `time`.
    void write(Record& record, double time) const {
        for (const auto& binding : bindings_) binding->write(record, time);
    }
    // A chosen profile's values into the parameters that take them (all but
    // the custom_only ones).
    void set_values(const Record& profile) const {
        for (const auto& binding : bindings_) {
            if (binding->from_profile()) binding->set_value(profile);
        }
    }
    // The switches "Disable All Tools" turns off, parameters and fields.
    void switch_off(Record& record) const {
        for (const auto& binding : bindings_) {
            if (binding->switched_off()) binding->switch_off(record);
        }
    }

    auto begin() const { return bindings_.begin(); }
    auto end() const { return bindings_.end(); }

private:
    std::vector<std::unique_ptr<ParamBinding<Record>>> bindings_;
};

}  // namespace velotone::ofx
