#pragma once

#include <map>
#include <memory>
#include <string>

#include "ofx/api/ofx_param.h"
#include "ofx/support/property_set.h"
#include "ofx/support/types.h"

// Parameter descriptors: what a plug-in declares in describe-in-context,
// before any instance exists. Each setter writes one property of the
// parameter's descriptor on the host.
namespace OFX {

class GroupParamDescriptor;

class ParamDescriptor {
public:
    ParamDescriptor(const std::string& name, const char* type, OfxPropertySetHandle props);
    virtual ~ParamDescriptor() = default;
    ParamDescriptor(const ParamDescriptor&) = delete;
    ParamDescriptor& operator=(const ParamDescriptor&) = delete;

    const std::string& getName() const { return name_; }
    const std::string& getType() const { return type_; }
    const PropertySet& getPropertySet() const { return props_; }

    void setLabel(const std::string& label);
    void setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel);
    void setHint(const std::string& hint);
    void setScriptName(const std::string& scriptName);
    void setIsSecret(bool secret);
    void setEnabled(bool enabled);
    void setParent(const GroupParamDescriptor& group);
    // Whether the host offers its own on-screen handle for this parameter
    // (positional parameters), and asking it to draw one.
    bool getHostHasNativeOverlayHandle() const;
    void setUseHostNativeOverlayHandle(bool use);

protected:
    std::string name_;
    std::string type_;
    PropertySet props_;
};

class ValueParamDescriptor : public ParamDescriptor {
public:
    using ParamDescriptor::ParamDescriptor;
    void setAnimates(bool animates);
    void setEvaluateOnChange(bool evaluate);
    void setIsPersistant(bool persistant);
};

class DoubleParamDescriptor : public ValueParamDescriptor {
public:
    using ValueParamDescriptor::ValueParamDescriptor;
    void setDefault(double value);
    void setRange(double minimum, double maximum);
    void setDisplayRange(double minimum, double maximum);
    void setIncrement(double increment);
    void setDigits(int digits);
    void setDoubleType(DoubleTypeEnum type);
};

class Double2DParamDescriptor : public ValueParamDescriptor {
public:
    using ValueParamDescriptor::ValueParamDescriptor;
    void setDefault(double x, double y);
    void setRange(double minimumX, double minimumY, double maximumX, double maximumY);
    void setDisplayRange(double minimumX, double minimumY, double maximumX, double maximumY);
    void setIncrement(double increment);
};

class IntParamDescriptor : public ValueParamDescriptor {
public:
    using ValueParamDescriptor::ValueParamDescriptor;
    void setDefault(int value);
    void setRange(int minimum, int maximum);
    void setDisplayRange(int minimum, int maximum);
};

class BooleanParamDescriptor : public ValueParamDescriptor {
public:
    using ValueParamDescriptor::ValueParamDescriptor;
    void setDefault(bool value);
};

// A choice whose value is the index of one of its options.
class ChoiceParamDescriptor : public ValueParamDescriptor {
public:
    using ValueParamDescriptor::ValueParamDescriptor;
    void setDefault(int index);
    void appendOption(const std::string& option, const std::string& label = std::string());
    int getNOptions() const;
    void resetOptions();
};

// A choice whose value is the string of one of its options.
class StrChoiceParamDescriptor : public ValueParamDescriptor {
public:
    using ValueParamDescriptor::ValueParamDescriptor;
    void setDefault(const std::string& value);
    void appendOption(const std::string& value, const std::string& label = std::string());
    int getNOptions() const;
    void resetOptions();
};

class StringParamDescriptor : public ValueParamDescriptor {
public:
    using ValueParamDescriptor::ValueParamDescriptor;
    void setDefault(const std::string& value);
};

class PushButtonParamDescriptor : public ParamDescriptor {
public:
    using ParamDescriptor::ParamDescriptor;
};

class GroupParamDescriptor : public ParamDescriptor {
public:
    using ParamDescriptor::ParamDescriptor;
};

// A page of the host's panel; lists its children in the order added.
class PageParamDescriptor : public ParamDescriptor {
public:
    using ParamDescriptor::ParamDescriptor;
    void addChild(const ParamDescriptor& child);
};

// The parameters of an effect descriptor. Defining a name a second time
// returns the parameter already defined under it when the kinds agree and
// throws Exception::TypeRequest when they do not. Owns the descriptors.
class ParamSetDescriptor {
public:
    explicit ParamSetDescriptor(OfxParamSetHandle handle = nullptr) : handle_(handle) {}
    virtual ~ParamSetDescriptor();
    ParamSetDescriptor(const ParamSetDescriptor&) = delete;
    ParamSetDescriptor& operator=(const ParamSetDescriptor&) = delete;

    void setParamSetHandle(OfxParamSetHandle handle) { handle_ = handle; }
    OfxParamSetHandle getParamSetHandle() const { return handle_; }

    DoubleParamDescriptor* defineDoubleParam(const std::string& name);
    Double2DParamDescriptor* defineDouble2DParam(const std::string& name);
    IntParamDescriptor* defineIntParam(const std::string& name);
    BooleanParamDescriptor* defineBooleanParam(const std::string& name);
    ChoiceParamDescriptor* defineChoiceParam(const std::string& name);
    StrChoiceParamDescriptor* defineStrChoiceParam(const std::string& name);
    StringParamDescriptor* defineStringParam(const std::string& name);
    PushButtonParamDescriptor* definePushButtonParam(const std::string& name);
    GroupParamDescriptor* defineGroupParam(const std::string& name);
    PageParamDescriptor* definePageParam(const std::string& name);

private:
    template <class Descriptor>
    Descriptor* define(const std::string& name, const char* type);

    OfxParamSetHandle handle_;
    std::map<std::string, std::unique_ptr<ParamDescriptor>> defined_;
};

}  // namespace OFX
