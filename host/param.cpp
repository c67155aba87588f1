#include "host/param.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <mutex>
#include <string_view>

#include "host/effect.h"
#include "host/plugin.h"
#include "host/property_tables.h"

namespace velotone::host {

namespace {

constexpr double kKeyTolerance = 1e-6;

std::optional<ParamValue> zero_value(const std::string& type) {
    std::optional<ParamValue> zero;
    if (type == kOfxParamTypeDouble) {
        zero.emplace(std::in_place_type<double>, 0.0);
    } else if (type == kOfxParamTypeDouble2D) {
        zero.emplace(std::in_place_type<Double2>, Double2{0.0, 0.0});
    } else if (type == kOfxParamTypeInteger || type == kOfxParamTypeChoice) {
        zero.emplace(std::in_place_type<int>, 0);
    } else if (type == kOfxParamTypeBoolean) {
        zero.emplace(std::in_place_type<bool>, false);
    } else if (type == kOfxParamTypeString || type == kOfxParamTypeStrChoice) {
        zero.emplace(std::in_place_type<std::string>);
    }
    return zero;
}

bool blends(const ParamValue& value) {
    return std::holds_alternative<double>(value) || std::holds_alternative<int>(value) ||
           std::holds_alternative<Double2>(value);
}

// Types of the standard that the stand-in does not hold.
bool is_known_unsupported(const std::string& type) {
    return type == kOfxParamTypeRGBA || type == kOfxParamTypeRGB || type == kOfxParamTypeInteger2D ||
           type == kOfxParamTypeDouble3D || type == kOfxParamTypeInteger3D || type == kOfxParamTypeCustom;
}

}  // namespace

Param::Param(ParamSet& owner, const std::string& name, const std::string& type, bool instance)
    : owner_(owner), name_(name), type_(type), instance_(instance), registration_(this, HandleKind::Param) {
    define_param_properties(props_, type, name, instance);
    if (auto zero = zero_value(type)) {
        value_ = std::move(*zero);
    }
}

bool Param::has_value() const { return zero_value(type_).has_value(); }

bool Param::same_kind(const ParamValue& value) const {
    const auto zero = zero_value(type_);
    return zero && zero->index() == value.index();
}

ParamValue Param::default_value() const {
    if (type_ == kOfxParamTypeDouble) return props_.get_double(kOfxParamPropDefault);
    if (type_ == kOfxParamTypeDouble2D) {
        return Double2{props_.get_double(kOfxParamPropDefault, 0), props_.get_double(kOfxParamPropDefault, 1)};
    }
    if (type_ == kOfxParamTypeInteger || type_ == kOfxParamTypeChoice) return props_.get_int(kOfxParamPropDefault);
    if (type_ == kOfxParamTypeBoolean) return props_.get_int(kOfxParamPropDefault) != 0;
    if (type_ == kOfxParamTypeString || type_ == kOfxParamTypeStrChoice) {
        return props_.get_string(kOfxParamPropDefault);
    }
    return value_;
}

ParamValue Param::clamped(const ParamValue& value) const {
    // A value that is no finite number is kept as given, as hosts hand such
    // values on from expressions and damaged projects.
    const auto limit = [&](double number, int index) {
        return std::isfinite(number) ? std::clamp(number, props_.get_double(kOfxParamPropMin, index),
                                                  props_.get_double(kOfxParamPropMax, index))
                                     : number;
    };
    if (const auto* number = std::get_if<double>(&value)) {
        return limit(*number, 0);
    }
    if (const auto* pair = std::get_if<Double2>(&value)) {
        return Double2{limit((*pair)[0], 0), limit((*pair)[1], 1)};
    }
    if (const auto* number = std::get_if<int>(&value); number && type_ == kOfxParamTypeInteger) {
        return std::clamp(*number, props_.get_int(kOfxParamPropMin), props_.get_int(kOfxParamPropMax));
    }
    return value;
}

const ParamValue& Param::stored_at(double time, ParamValue& scratch) const {
    if (keys_.empty()) {
        return value_;
    }
    const auto after = keys_.lower_bound(time);
    if (after == keys_.begin() || (after != keys_.end() && after->first == time)) {
        return after->second;
    }
    const auto before = std::prev(after);
    if (after == keys_.end() || !blends(before->second)) {
        return before->second;
    }
    scratch = interpolate(before->second, after->second, (time - before->first) / (after->first - before->first));
    return scratch;
}

ParamValue Param::value_at(double time) const {
    std::shared_lock lock(mutex_);
    ParamValue scratch;
    return stored_at(time, scratch);
}

void Param::set_value(const ParamValue& value, double time) {
    const ParamValue limited = clamped(value);
    std::unique_lock lock(mutex_);
    if (keys_.empty()) {
        value_ = limited;
    } else {
        keys_[time] = limited;
    }
}

bool Param::set_key(double time, const ParamValue& value) {
    if (props_.get_int(kOfxParamPropAnimates) == 0) {
        return false;
    }
    const ParamValue limited = clamped(value);
    {
        std::unique_lock lock(mutex_);
        keys_[time] = limited;
    }
    update_animating_flag();
    return true;
}

unsigned int Param::key_count() const {
    std::shared_lock lock(mutex_);
    return unsigned(keys_.size());
}

std::optional<double> Param::key_time(unsigned int nth) const {
    std::shared_lock lock(mutex_);
    if (nth >= keys_.size()) {
        return std::nullopt;
    }
    return std::next(keys_.begin(), nth)->first;
}

std::optional<int> Param::key_index(double time, int direction) const {
    std::shared_lock lock(mutex_);
    int index = 0;
    std::optional<int> last_before;
    for (const auto& [key, value] : keys_) {
        if (direction == 0 && std::abs(key - time) <= kKeyTolerance) return index;
        if (direction > 0 && key > time + kKeyTolerance) return index;
        if (direction < 0 && key < time - kKeyTolerance) last_before = index;
        ++index;
    }
    return direction < 0 ? last_before : std::nullopt;
}

bool Param::delete_key(double time) {
    bool deleted = false;
    {
        std::unique_lock lock(mutex_);
        for (auto key = keys_.begin(); key != keys_.end(); ++key) {
            if (std::abs(key->first - time) <= kKeyTolerance) {
                keys_.erase(key);
                deleted = true;
                break;
            }
        }
    }
    update_animating_flag();
    return deleted;
}

void Param::delete_all_keys() {
    {
        std::unique_lock lock(mutex_);
        keys_.clear();
    }
    update_animating_flag();
}

void Param::reset_value() {
    const ParamValue value = clamped(default_value());
    std::unique_lock lock(mutex_);
    keys_.clear();
    value_ = value;
}

void Param::update_animating_flag() {
    if (props_.has(kOfxParamPropIsAnimating)) {
        props_.set(kOfxParamPropIsAnimating, key_count() > 0 ? 1 : 0);
    }
}

ParamSet::ParamSet(Effect& effect, bool instance)
    : effect_(effect), instance_(instance), registration_(this, HandleKind::ParamSet) {}

Param* ParamSet::find(std::string_view name) const {
    for (const auto& param : params_) {
        if (param->name() == name) {
            return param.get();
        }
    }
    return nullptr;
}

OfxStatus ParamSet::define(const char* type, const char* name, Param** result) {
    if (!type || !name) {
        return kOfxStatErrValue;
    }
    if (instance_) {
        return kOfxStatErrUnsupported;
    }
    if (!is_supported_param_type(type)) {
        return is_known_unsupported(type) ? kOfxStatErrUnsupported : kOfxStatErrUnknown;
    }
    // String choices are an optional feature of OFX 1.5 that a host may
    // lack.
    if (std::string_view(type) == kOfxParamTypeStrChoice &&
        !effect_.plugin().host().properties().get_int(kOfxParamHostPropSupportsStrChoice)) {
        return kOfxStatErrUnsupported;
    }
    if (find(name)) {
        return kOfxStatErrExists;
    }
    auto param = std::make_unique<Param>(*this, name, type, false);
    *result = param.get();
    params_.push_back(std::move(param));
    return kOfxStatOK;
}

void ParamSet::instantiate(const ParamSet& descriptor) {
    for (const auto& described : descriptor.params()) {
        auto param = std::make_unique<Param>(*this, described->name(), described->type(), true);
        param->properties().copy_values_from(described->properties());
        param->properties().set(kOfxPropType, std::string(kOfxTypeParameterInstance));
        param->reset_value();
        params_.push_back(std::move(param));
    }
}

}  // namespace velotone::host
