/*
 * Gives an effect instance typed access to the parameters the host holds. ParamSet looks a
 * parameter up by name, checks its type with the host and caches one wrapper for it. The wrappers
 * keep no values: reads and writes go to the host's parameter suite, while labels, defaults and
 * options go to the parameter's property set. The suite's value calls take untyped variable
 * arguments, so the type check in fetch is what keeps each wrapper's argument types in step with
 * the real parameter.
 */
#include "ofx/support/params.h"

#include <cmath>

#include "ofx/support/choice_options.h"
#include "ofx/support/exceptions.h"
#include "ofx/support/host_suites.h"

namespace OFX {

namespace {

// Dereferenced without a test, so the suite pointer must be set before a parameter or set is used.
const OfxParameterSuiteV1& suite() { return *Private::gParamSuite; }

// Throws on a failure status, so a Param whose property set cannot be obtained is never
// constructed.
OfxPropertySetHandle property_set_of(OfxParamHandle handle) {
    OfxPropertySetHandle props = nullptr;
    throwSuiteStatusException(suite().paramGetPropertySet(handle, &props));
    return props;
}

// A value that is no finite number (from a host's expression or a damaged
// project) reads as the parameter's default: dimension `index` of it.
double finite_or_default(const PropertySet& props, double value, int index) {
    if (std::isfinite(value)) return value;
    const double fallback = props.propGetDouble(kOfxParamPropDefault, index, 0.0);
    // The default is checked too, since it may be just as unusable. A NaN value with default 0.5
    // reads as 0.5; with an infinite default it reads as 0.
    return std::isfinite(fallback) ? fallback : 0.0;
}

}  // namespace

// The property set is fetched through the constructor's argument and not through handle_, so it
// does not depend on the order of the members.
Param::Param(const std::string& name, const char* type, OfxParamHandle handle)
    : name_(name), type_(type), handle_(handle), props_(property_set_of(handle)) {}

void Param::setLabel(const std::string& label) { props_.propSetString(kOfxPropLabel, label); }

void Param::setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel) {
    props_.propSetString(kOfxPropLabel, label);
    props_.propSetString(kOfxPropShortLabel, shortLabel);
    props_.propSetString(kOfxPropLongLabel, longLabel);
}

void Param::setHint(const std::string& hint) { props_.propSetString(kOfxParamPropHint, hint); }

void Param::setIsSecret(bool secret) { props_.propSetInt(kOfxParamPropSecret, secret); }

void Param::setEnabled(bool enabled) { props_.propSetInt(kOfxParamPropEnabled, enabled); }

unsigned int ValueParam::getNumKeys() const {
    unsigned int count = 0;
    throwSuiteStatusException(suite().paramGetNumKeys(handle_, &count));
    return count;
}

void ValueParam::deleteAllKeys() { throwSuiteStatusException(suite().paramDeleteAllKeys(handle_)); }

// The suite writes through the pointer with no type information, so it must point to a double for
// this kind of parameter. Callers get a finite number or an exception.
double DoubleParam::getValue() const {
    double value = 0;
    throwSuiteStatusException(suite().paramGetValue(handle_, &value));
    return finite_or_default(props_, value, 0);
}

double DoubleParam::getValueAtTime(double time) const {
    double value = 0;
    throwSuiteStatusException(suite().paramGetValueAtTime(handle_, time, &value));
    return finite_or_default(props_, value, 0);
}

// Passed on as given: the finite check applies to reading, not to writing.
void DoubleParam::setValue(double value) { throwSuiteStatusException(suite().paramSetValue(handle_, value)); }

void DoubleParam::setValueAtTime(double time, double value) {
    throwSuiteStatusException(suite().paramSetValueAtTime(handle_, time, value));
}

void DoubleParam::setDefault(double value) { props_.propSetDouble(kOfxParamPropDefault, value); }

// The host writes directly into the caller's variables, and a failure throws before they are
// checked. Each axis falls back on its own: with default (1, 2), a value of (NaN, 3) reads as (1,
// 3).
void Double2DParam::getValue(double& x, double& y) const {
    throwSuiteStatusException(suite().paramGetValue(handle_, &x, &y));
    x = finite_or_default(props_, x, 0);
    y = finite_or_default(props_, y, 1);
}

void Double2DParam::getValueAtTime(double time, double& x, double& y) const {
    throwSuiteStatusException(suite().paramGetValueAtTime(handle_, time, &x, &y));
    x = finite_or_default(props_, x, 0);
    y = finite_or_default(props_, y, 1);
}

void Double2DParam::setValue(double x, double y) { throwSuiteStatusException(suite().paramSetValue(handle_, x, y)); }

void Double2DParam::setDefault(double x, double y) {
    props_.propSetDouble(kOfxParamPropDefault, x, 0);
    props_.propSetDouble(kOfxParamPropDefault, y, 1);
}

int IntParam::getValue() const {
    int value = 0;
    throwSuiteStatusException(suite().paramGetValue(handle_, &value));
    return value;
}

int IntParam::getValueAtTime(double time) const {
    int value = 0;
    throwSuiteStatusException(suite().paramGetValueAtTime(handle_, time, &value));
    return value;
}

void IntParam::setValue(int value) { throwSuiteStatusException(suite().paramSetValue(handle_, value)); }

void IntParam::setDefault(int value) { props_.propSetInt(kOfxParamPropDefault, value); }

// The suite handles booleans as int, so an int receives the value; a bool here would be too small
// for what the host writes. Any nonzero value counts as true.
bool BooleanParam::getValue() const {
    int value = 0;
    throwSuiteStatusException(suite().paramGetValue(handle_, &value));
    return value != 0;
}

bool BooleanParam::getValueAtTime(double time) const {
    int value = 0;
    throwSuiteStatusException(suite().paramGetValueAtTime(handle_, time, &value));
    return value != 0;
}

void BooleanParam::setValue(bool value) { throwSuiteStatusException(suite().paramSetValue(handle_, int(value))); }

void BooleanParam::setDefault(bool value) { props_.propSetInt(kOfxParamPropDefault, value); }

// Returns the host's index unchanged. It is not held against getNOptions, so code that indexes a
// table with it has to check the range itself.
int ChoiceParam::getValue() const {
    int value = 0;
    throwSuiteStatusException(suite().paramGetValue(handle_, &value));
    return value;
}

int ChoiceParam::getValueAtTime(double time) const {
    int value = 0;
    throwSuiteStatusException(suite().paramGetValueAtTime(handle_, time, &value));
    return value;
}

void ChoiceParam::setValue(int index) { throwSuiteStatusException(suite().paramSetValue(handle_, index)); }

void ChoiceParam::setDefault(int index) { props_.propSetInt(kOfxParamPropDefault, index); }

int ChoiceParam::getNOptions() const { return Private::countChoiceOptions(props_); }

void ChoiceParam::appendOption(const std::string& option, const std::string& label) {
    Private::appendChoiceOption(props_, option, label);
}

void ChoiceParam::resetOptions() { Private::resetChoiceOptions(props_); }

// The option's index serves as the dimension of the option property.
void ChoiceParam::getOption(int index, std::string& option) const {
    option = props_.propGetString(kOfxParamPropChoiceOption, index);
}

// Rewrites the text at one position in place and touches no other property, whereas appendOption
// and resetOptions go through the shared helpers.
void ChoiceParam::setOption(int index, const std::string& option) {
    props_.propSetString(kOfxParamPropChoiceOption, option, index);
}

// The host hands out a pointer to its own string, which is copied into the result before
// returning. The null test matters because a std::string cannot be built from a null pointer.
std::string StrChoiceParam::getValue() const {
    const char* value = nullptr;
    throwSuiteStatusException(suite().paramGetValue(handle_, &value));
    return value ? value : "";
}

std::string StrChoiceParam::getValueAtTime(double time) const {
    const char* value = nullptr;
    throwSuiteStatusException(suite().paramGetValueAtTime(handle_, time, &value));
    return value ? value : "";
}

// A std::string cannot be read by the suite from variable arguments, so its character pointer is
// passed.
void StrChoiceParam::setValue(const std::string& value) {
    throwSuiteStatusException(suite().paramSetValue(handle_, value.c_str()));
}

void StrChoiceParam::setDefault(const std::string& value) { props_.propSetString(kOfxParamPropDefault, value); }

int StrChoiceParam::getNOptions() const { return Private::countChoiceOptions(props_); }

void StrChoiceParam::appendOption(const std::string& value, const std::string& label) {
    Private::appendStrChoiceOption(props_, value, label);
}

void StrChoiceParam::resetOptions() { Private::resetStrChoiceOptions(props_); }

std::string StringParam::getValue() const {
    const char* value = nullptr;
    throwSuiteStatusException(suite().paramGetValue(handle_, &value));
    return value ? value : "";
}

void StringParam::setValue(const std::string& value) {
    throwSuiteStatusException(suite().paramSetValue(handle_, value.c_str()));
}

void StringParam::setDefault(const std::string& value) { props_.propSetString(kOfxParamPropDefault, value); }

// Destroys the cached wrappers, so pointers obtained from the fetch methods must not outlive the
// set.
ParamSet::~ParamSet() = default;

// Any status but OK means no, without an exception, which suits optional parameters. The property
// set is not asked for, and nothing is cached or checked for type.
bool ParamSet::paramExists(const std::string& name) const {
    OfxParamHandle handle = nullptr;
    return suite().paramGetHandle(handle_, name.c_str(), &handle, nullptr) == kOfxStatOK;
}

// Must be matched by endEditBlock. No guard object closes the block, so code that can throw in
// between needs to see to that itself.
void ParamSet::beginEditBlock(const std::string& name) {
    throwSuiteStatusException(suite().paramEditBegin(handle_, name.c_str()));
}

void ParamSet::endEditBlock() { throwSuiteStatusException(suite().paramEditEnd(handle_)); }

// Shared body of the public fetch methods. Each of them pairs one wrapper class with one type
// string, and the cast on a cached entry relies on that pairing.
template <class Kind>
Kind* ParamSet::fetch(const std::string& name, const char* type) {
    // Held for the whole lookup, host calls included, so two threads asking for the same name
    // cannot both create a wrapper and end up with different pointers.
    std::lock_guard lock(mutex_);
    if (auto found = fetched_.find(name); found != fetched_.end()) {
        if (found->second->getType() != type) {
            throw Exception::TypeRequest("parameter " + name + " is a " + found->second->getType());
        }
        return static_cast<Kind*>(found->second.get());
    }
    OfxParamHandle handle = nullptr;
    OfxPropertySetHandle props = nullptr;
    throwSuiteStatusException(suite().paramGetHandle(handle_, name.c_str(), &handle, &props));
    const std::string actual = PropertySet(props).propGetString(kOfxParamPropType);
    // Compared before a wrapper exists: fetching an integer parameter as a double throws here, and
    // nothing is cached, so a later fetch with the right type still works.
    if (actual != type) {
        throw Exception::TypeRequest("parameter " + name + " is a " + actual);
    }
    auto param = std::make_unique<Kind>(name, type, handle);
    // The map owns the wrapper and callers share this pointer. Later insertions do not move the
    // object, and fetching the name again returns the same address.
    Kind* result = param.get();
    fetched_.emplace(name, std::move(param));
    return result;
}

DoubleParam* ParamSet::fetchDoubleParam(const std::string& name) {
    return fetch<DoubleParam>(name, kOfxParamTypeDouble);
}

Double2DParam* ParamSet::fetchDouble2DParam(const std::string& name) {
    return fetch<Double2DParam>(name, kOfxParamTypeDouble2D);
}

IntParam* ParamSet::fetchIntParam(const std::string& name) { return fetch<IntParam>(name, kOfxParamTypeInteger); }

BooleanParam* ParamSet::fetchBooleanParam(const std::string& name) {
    return fetch<BooleanParam>(name, kOfxParamTypeBoolean);
}

ChoiceParam* ParamSet::fetchChoiceParam(const std::string& name) {
    return fetch<ChoiceParam>(name, kOfxParamTypeChoice);
}

StrChoiceParam* ParamSet::fetchStrChoiceParam(const std::string& name) {
    return fetch<StrChoiceParam>(name, kOfxParamTypeStrChoice);
}

StringParam* ParamSet::fetchStringParam(const std::string& name) {
    return fetch<StringParam>(name, kOfxParamTypeString);
}

PushButtonParam* ParamSet::fetchPushButtonParam(const std::string& name) {
    return fetch<PushButtonParam>(name, kOfxParamTypePushButton);
}

GroupParam* ParamSet::fetchGroupParam(const std::string& name) { return fetch<GroupParam>(name, kOfxParamTypeGroup); }

PageParam* ParamSet::fetchPageParam(const std::string& name) { return fetch<PageParam>(name, kOfxParamTypePage); }

}  // namespace OFX
