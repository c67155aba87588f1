/*
 * Declares parameters to the host and writes their properties. A define call on the set asks the
 * host's parameter suite to create the parameter, wraps the property set it hands back in a
 * descriptor, and keeps that descriptor for later calls with the same name. The setters then write
 * straight through to that property set and hold no copy of the values, so nothing has to be
 * committed afterwards. Option lists go through the Private choice helpers, which the instance
 * parameters in params.cpp use as well.
 */
#include "ofx/support/param_descriptors.h"

#include "ofx/support/choice_options.h"
#include "ofx/support/exceptions.h"
#include "ofx/support/host_suites.h"

namespace OFX {

namespace {

// Only the scale type has its own string here; any other enum value is declared as plain.
const char* double_type_string(DoubleTypeEnum type) {
    return type == eDoubleTypeScale ? kOfxParamDoubleTypeScale : kOfxParamDoubleTypePlain;
}

}  // namespace

// The type is stored as a std::string, so define later compares it by content and not by pointer.
ParamDescriptor::ParamDescriptor(const std::string& name, const char* type, OfxPropertySetHandle props)
    : name_(name), type_(type), props_(props) {}

void ParamDescriptor::setLabel(const std::string& label) { props_.propSetString(kOfxPropLabel, label); }

// Replaces all three labels, whereas setLabel writes the main one and leaves the short and long
// ones as they were.
void ParamDescriptor::setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel) {
    props_.propSetString(kOfxPropLabel, label);
    props_.propSetString(kOfxPropShortLabel, shortLabel);
    props_.propSetString(kOfxPropLongLabel, longLabel);
}

void ParamDescriptor::setHint(const std::string& hint) { props_.propSetString(kOfxParamPropHint, hint); }

void ParamDescriptor::setScriptName(const std::string& scriptName) {
    props_.propSetString(kOfxParamPropScriptName, scriptName);
}

void ParamDescriptor::setIsSecret(bool secret) { props_.propSetInt(kOfxParamPropSecret, secret); }

void ParamDescriptor::setEnabled(bool enabled) { props_.propSetInt(kOfxParamPropEnabled, enabled); }

// The link is made by the group's name, so the group descriptor itself is not held on to.
void ParamDescriptor::setParent(const GroupParamDescriptor& group) {
    props_.propSetString(kOfxParamPropParent, group.getName());
}

bool ParamDescriptor::getHostHasNativeOverlayHandle() const {
    return props_.propGetInt(kOfxParamPropHasHostOverlayHandle, 0, 0) != 0;
}

void ParamDescriptor::setUseHostNativeOverlayHandle(bool use) {
    props_.propSetInt(kOfxParamPropUseHostOverlayHandle, use);
}

void ValueParamDescriptor::setAnimates(bool animates) { props_.propSetInt(kOfxParamPropAnimates, animates); }

void ValueParamDescriptor::setEvaluateOnChange(bool evaluate) {
    props_.propSetInt(kOfxParamPropEvaluateOnChange, evaluate);
}

void ValueParamDescriptor::setIsPersistant(bool persistant) { props_.propSetInt(kOfxParamPropPersistant, persistant); }

void DoubleParamDescriptor::setDefault(double value) { props_.propSetDouble(kOfxParamPropDefault, value); }

// These are the limits of the value itself, while setDisplayRange covers the span the host's
// control shows. Neither method checks that the minimum lies below the maximum.
void DoubleParamDescriptor::setRange(double minimum, double maximum) {
    props_.propSetDouble(kOfxParamPropMin, minimum);
    props_.propSetDouble(kOfxParamPropMax, maximum);
}

void DoubleParamDescriptor::setDisplayRange(double minimum, double maximum) {
    props_.propSetDouble(kOfxParamPropDisplayMin, minimum);
    props_.propSetDouble(kOfxParamPropDisplayMax, maximum);
}

void DoubleParamDescriptor::setIncrement(double increment) { props_.propSetDouble(kOfxParamPropIncrement, increment); }

void DoubleParamDescriptor::setDigits(int digits) { props_.propSetInt(kOfxParamPropDigits, digits); }

void DoubleParamDescriptor::setDoubleType(DoubleTypeEnum type) {
    props_.propSetString(kOfxParamPropDoubleType, double_type_string(type));
}

// Dimension 0 of the property is x and dimension 1 is y; the range setters below use the same
// layout.
void Double2DParamDescriptor::setDefault(double x, double y) {
    props_.propSetDouble(kOfxParamPropDefault, x, 0);
    props_.propSetDouble(kOfxParamPropDefault, y, 1);
}

// The arguments are grouped by bound and not by axis: (0, 10, 100, 200) lets x run from 0 to 100
// and y from 10 to 200.
void Double2DParamDescriptor::setRange(double minimumX, double minimumY, double maximumX, double maximumY) {
    props_.propSetDouble(kOfxParamPropMin, minimumX, 0);
    props_.propSetDouble(kOfxParamPropMin, minimumY, 1);
    props_.propSetDouble(kOfxParamPropMax, maximumX, 0);
    props_.propSetDouble(kOfxParamPropMax, maximumY, 1);
}

void Double2DParamDescriptor::setDisplayRange(double minimumX, double minimumY, double maximumX, double maximumY) {
    props_.propSetDouble(kOfxParamPropDisplayMin, minimumX, 0);
    props_.propSetDouble(kOfxParamPropDisplayMin, minimumY, 1);
    props_.propSetDouble(kOfxParamPropDisplayMax, maximumX, 0);
    props_.propSetDouble(kOfxParamPropDisplayMax, maximumY, 1);
}

void Double2DParamDescriptor::setIncrement(double increment) {
    props_.propSetDouble(kOfxParamPropIncrement, increment);
}

void IntParamDescriptor::setDefault(int value) { props_.propSetInt(kOfxParamPropDefault, value); }

void IntParamDescriptor::setRange(int minimum, int maximum) {
    props_.propSetInt(kOfxParamPropMin, minimum);
    props_.propSetInt(kOfxParamPropMax, maximum);
}

void IntParamDescriptor::setDisplayRange(int minimum, int maximum) {
    props_.propSetInt(kOfxParamPropDisplayMin, minimum);
    props_.propSetInt(kOfxParamPropDisplayMax, maximum);
}

void BooleanParamDescriptor::setDefault(bool value) { props_.propSetInt(kOfxParamPropDefault, value); }

// The index counts from 0 in the order of the options and is not compared with getNOptions here.
void ChoiceParamDescriptor::setDefault(int index) { props_.propSetInt(kOfxParamPropDefault, index); }

void ChoiceParamDescriptor::appendOption(const std::string& option, const std::string& label) {
    Private::appendChoiceOption(props_, option, label);
}

int ChoiceParamDescriptor::getNOptions() const { return Private::countChoiceOptions(props_); }

void ChoiceParamDescriptor::resetOptions() { Private::resetChoiceOptions(props_); }

// Takes the option's value string, not its label or position, and does not look it up among the
// options added so far.
void StrChoiceParamDescriptor::setDefault(const std::string& value) {
    props_.propSetString(kOfxParamPropDefault, value);
}

void StrChoiceParamDescriptor::appendOption(const std::string& value, const std::string& label) {
    Private::appendStrChoiceOption(props_, value, label);
}

int StrChoiceParamDescriptor::getNOptions() const { return Private::countChoiceOptions(props_); }

void StrChoiceParamDescriptor::resetOptions() { Private::resetStrChoiceOptions(props_); }

void StringParamDescriptor::setDefault(const std::string& value) { props_.propSetString(kOfxParamPropDefault, value); }

// The current dimension of the property is the next free index, so the first child goes to 0 and
// the third to 2. Adding the same child twice lists it twice.
void PageParamDescriptor::addChild(const ParamDescriptor& child) {
    props_.propSetString(kOfxParamPropPageChild, child.getName(), props_.propGetDimension(kOfxParamPropPageChild));
}

// Destroys the descriptors held in defined_, so pointers returned by the define methods end with
// the set.
ParamSetDescriptor::~ParamSetDescriptor() = default;

// Shared body of the public define methods. The template can stay in this source file because its
// instantiations are all made below. Each caller pairs one descriptor class with one type string,
// and the cast for a known name depends on that pairing: two classes sharing a type string would
// let a repeated define return the wrong class.
template <class Descriptor>
Descriptor* ParamSetDescriptor::define(const std::string& name, const char* type) {
    if (auto found = defined_.find(name); found != defined_.end()) {
        if (found->second->getType() == type) {
            return static_cast<Descriptor*>(found->second.get());
        }
        // The message names the type already registered, which tells the plug-in which earlier
        // definition it collides with.
        throw Exception::TypeRequest("parameter " + name + " is already defined as " + found->second->getType());
    }
    OfxPropertySetHandle props = nullptr;
    // The parameter suite and the set's handle must be in place by now. A failure status throws
    // before defined_ is touched, so the name stays free and a later define asks the host again.
    throwSuiteStatusException(Private::gParamSuite->paramDefine(handle_, type, name.c_str(), &props));
    auto descriptor = std::make_unique<Descriptor>(name, type, props);
    // The raw pointer is taken before ownership moves into the map. The descriptor stays at its
    // heap address, so the pointer remains valid while further parameters are defined.
    Descriptor* result = descriptor.get();
    defined_.emplace(name, std::move(descriptor));
    return result;
}

DoubleParamDescriptor* ParamSetDescriptor::defineDoubleParam(const std::string& name) {
    return define<DoubleParamDescriptor>(name, kOfxParamTypeDouble);
}

Double2DParamDescriptor* ParamSetDescriptor::defineDouble2DParam(const std::string& name) {
    return define<Double2DParamDescriptor>(name, kOfxParamTypeDouble2D);
}

IntParamDescriptor* ParamSetDescriptor::defineIntParam(const std::string& name) {
    return define<IntParamDescriptor>(name, kOfxParamTypeInteger);
}

BooleanParamDescriptor* ParamSetDescriptor::defineBooleanParam(const std::string& name) {
    return define<BooleanParamDescriptor>(name, kOfxParamTypeBoolean);
}

ChoiceParamDescriptor* ParamSetDescriptor::defineChoiceParam(const std::string& name) {
    return define<ChoiceParamDescriptor>(name, kOfxParamTypeChoice);
}

// A host that refuses this parameter type makes paramDefine fail, and the plug-in sees that as the
// exception thrown in define.
StrChoiceParamDescriptor* ParamSetDescriptor::defineStrChoiceParam(const std::string& name) {
    return define<StrChoiceParamDescriptor>(name, kOfxParamTypeStrChoice);
}

StringParamDescriptor* ParamSetDescriptor::defineStringParam(const std::string& name) {
    return define<StringParamDescriptor>(name, kOfxParamTypeString);
}

PushButtonParamDescriptor* ParamSetDescriptor::definePushButtonParam(const std::string& name) {
    return define<PushButtonParamDescriptor>(name, kOfxParamTypePushButton);
}

GroupParamDescriptor* ParamSetDescriptor::defineGroupParam(const std::string& name) {
    return define<GroupParamDescriptor>(name, kOfxParamTypeGroup);
}

PageParamDescriptor* ParamSetDescriptor::definePageParam(const std::string& name) {
    return define<PageParamDescriptor>(name, kOfxParamTypePage);
}

}  // namespace OFX
