#pragma once

#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "host/handle_registry.h"
#include "host/param_value.h"
#include "host/property_set.h"
#include "ofx/api/ofx_param.h"

namespace velotone::host {

class Effect;
class ParamSet;

// One parameter: its properties and, on an instance, its value, either one
// static value or an animation of keys (between keys the value is
// interpolated, outside them the nearest key holds). Values are clamped to
// the parameter's range when they are set; a NaN or an infinity is kept as
// given. Reads and writes may come from
// several threads.
class Param {
public:
    Param(ParamSet& owner, const std::string& name, const std::string& type, bool instance);
    Param(const Param&) = delete;
    Param& operator=(const Param&) = delete;

    OfxParamHandle handle() const { return reinterpret_cast<OfxParamHandle>(const_cast<Param*>(this)); }
    ParamSet& owner() const { return owner_; }
    const std::string& name() const { return name_; }
    const std::string& type() const { return type_; }
    bool instance() const { return instance_; }
    PropertySet& properties() { return props_; }
    const PropertySet& properties() const { return props_; }

    // Page, group and push-button parameters hold no value.
    bool has_value() const;
    bool same_kind(const ParamValue& value) const;
    ParamValue default_value() const;
    // The value now (the static value, or the animation at `time`): a copy
    // taken under the parameter's lock, which another thread's set_value
    // cannot change.
    ParamValue value_at(double time) const;

    // Sets the static value, or the key at `time` when the parameter is
    // animated.
    void set_value(const ParamValue& value, double time);
    // Adds or replaces a key; false when the parameter does not animate.
    bool set_key(double time, const ParamValue& value);
    unsigned int key_count() const;
    std::optional<double> key_time(unsigned int nth) const;
    // The key at `time` (direction 0), the first after it (> 0) or the last
    // before it (< 0).
    std::optional<int> key_index(double time, int direction) const;
    bool delete_key(double time);
    void delete_all_keys();
    // Starts the instance's value from the descriptor's default.
    void reset_value();

private:
    ParamValue clamped(const ParamValue& value) const;
    const ParamValue& stored_at(double time, ParamValue& scratch) const;
    void update_animating_flag();

    ParamSet& owner_;
    std::string name_;
    std::string type_;
    bool instance_;
    PropertySet props_;
    mutable std::shared_mutex mutex_;
    ParamValue value_;
    std::map<double, ParamValue> keys_;
    Registration registration_;
};

// The parameters of an effect descriptor or instance, in definition order.
class ParamSet {
public:
    ParamSet(Effect& effect, bool instance);
    ParamSet(const ParamSet&) = delete;
    ParamSet& operator=(const ParamSet&) = delete;

    OfxParamSetHandle handle() const { return reinterpret_cast<OfxParamSetHandle>(const_cast<ParamSet*>(this)); }
    Effect& effect() const { return effect_; }
    bool instance() const { return instance_; }
    PropertySet& properties() { return props_; }

    Param* find(std::string_view name) const;
    const std::vector<std::unique_ptr<Param>>& params() const { return params_; }

    // Defines a parameter on a descriptor: kOfxStatErrExists for a name in
    // use, kOfxStatErrUnknown for an unknown type, kOfxStatErrUnsupported
    // for a type the stand-in does not hold or on an instance.
    OfxStatus define(const char* type, const char* name, Param** result);
    // Makes the instance's parameters from a descriptor's, at their defaults.
    void instantiate(const ParamSet& descriptor);

private:
    Effect& effect_;
    bool instance_;
    PropertySet props_;
    std::vector<std::unique_ptr<Param>> params_;
    Registration registration_;
};

}  // namespace velotone::host
