#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "ofx/api/ofx_param.h"
#include "ofx/support/property_set.h"

// Parameters of an effect instance: the values the host holds for one node.
// Getters without a time read the current value; "at time" getters read the
// animation at that time. A double that is no finite number (a NaN or an
// infinity from a host's expression or a damaged project) reads as the
// parameter's default, so no context ever works with one. Setting a value makes the host report a change
// with the plug-in as its reason.
namespace OFX {

class Param {
public:
    Param(const std::string& name, const char* type, OfxParamHandle handle);
    virtual ~Param() = default;
    Param(const Param&) = delete;
    Param& operator=(const Param&) = delete;

    const std::string& getName() const { return name_; }
    const std::string& getType() const { return type_; }
    OfxParamHandle getHandle() const { return handle_; }
    const PropertySet& getPropertySet() const { return props_; }

    void setLabel(const std::string& label);
    void setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel);
    void setHint(const std::string& hint);
    void setIsSecret(bool secret);
    void setEnabled(bool enabled);

protected:
    std::string name_;
    std::string type_;
    OfxParamHandle handle_;
    PropertySet props_;
};

// A parameter with a value that may be animated by keys.
class ValueParam : public Param {
public:
    using Param::Param;
    unsigned int getNumKeys() const;
    void deleteAllKeys();
};

class DoubleParam : public ValueParam {
public:
    using ValueParam::ValueParam;
    double getValue() const;
    void getValue(double& value) const { value = getValue(); }
    double getValueAtTime(double time) const;
    void getValueAtTime(double time, double& value) const { value = getValueAtTime(time); }
    void setValue(double value);
    void setValueAtTime(double time, double value);
    void setDefault(double value);
};

class Double2DParam : public ValueParam {
public:
    using ValueParam::ValueParam;
    void getValue(double& x, double& y) const;
    void getValueAtTime(double time, double& x, double& y) const;
    void setValue(double x, double y);
    void setDefault(double x, double y);
};

class IntParam : public ValueParam {
public:
    using ValueParam::ValueParam;
    int getValue() const;
    void getValue(int& value) const { value = getValue(); }
    int getValueAtTime(double time) const;
    void getValueAtTime(double time, int& value) const { value = getValueAtTime(time); }
    void setValue(int value);
    void setDefault(int value);
};

class BooleanParam : public ValueParam {
public:
    using ValueParam::ValueParam;
    bool getValue() const;
    void getValue(bool& value) const { value = getValue(); }
    bool getValueAtTime(double time) const;
    void getValueAtTime(double time, bool& value) const { value = getValueAtTime(time); }
    void setValue(bool value);
    void setDefault(bool value);
};

// A choice whose value is an option index.
class ChoiceParam : public ValueParam {
public:
    using ValueParam::ValueParam;
    int getValue() const;
    void getValue(int& index) const { index = getValue(); }
    int getValueAtTime(double time) const;
    void getValueAtTime(double time, int& index) const { index = getValueAtTime(time); }
    void setValue(int index);
    void setDefault(int index);

    int getNOptions() const;
    void appendOption(const std::string& option, const std::string& label = std::string());
    void resetOptions();
    // The shown text of option `index`, and replacing it.
    void getOption(int index, std::string& option) const;
    void setOption(int index, const std::string& option);
};

// A choice whose value is the string of one of its options.
class StrChoiceParam : public ValueParam {
public:
    using ValueParam::ValueParam;
    std::string getValue() const;
    void getValue(std::string& value) const { value = getValue(); }
    std::string getValueAtTime(double time) const;
    void getValueAtTime(double time, std::string& value) const { value = getValueAtTime(time); }
    void setValue(const std::string& value);
    void setDefault(const std::string& value);

    int getNOptions() const;
    void appendOption(const std::string& value, const std::string& label = std::string());
    void resetOptions();
};

class StringParam : public ValueParam {
public:
    using ValueParam::ValueParam;
    std::string getValue() const;
    void getValue(std::string& value) const { value = getValue(); }
    void setValue(const std::string& value);
    void setDefault(const std::string& value);
};

class PushButtonParam : public Param {
public:
    using Param::Param;
};

class GroupParam : public Param {
public:
    using Param::Param;
};

class PageParam : public Param {
public:
    using Param::Param;
};

// The parameters of an effect instance, fetched by name. A parameter is
// fetched from the host once and then kept; fetching it under another kind
// throws Exception::TypeRequest, fetching a name the host lacks throws the
// suite status exception. Safe to use from several threads.
class ParamSet {
public:
    explicit ParamSet(OfxParamSetHandle handle = nullptr) : handle_(handle) {}
    virtual ~ParamSet();
    ParamSet(const ParamSet&) = delete;
    ParamSet& operator=(const ParamSet&) = delete;

    void setParamSetHandle(OfxParamSetHandle handle) { handle_ = handle; }
    OfxParamSetHandle getParamSetHandle() const { return handle_; }

    bool paramExists(const std::string& name) const;

    // Brackets changes the plug-in makes to several parameters, so that the
    // host keeps them as one step of its undo history, labelled `name`.
    void beginEditBlock(const std::string& name);
    void endEditBlock();

    DoubleParam* fetchDoubleParam(const std::string& name);
    Double2DParam* fetchDouble2DParam(const std::string& name);
    IntParam* fetchIntParam(const std::string& name);
    BooleanParam* fetchBooleanParam(const std::string& name);
    ChoiceParam* fetchChoiceParam(const std::string& name);
    StrChoiceParam* fetchStrChoiceParam(const std::string& name);
    StringParam* fetchStringParam(const std::string& name);
    PushButtonParam* fetchPushButtonParam(const std::string& name);
    GroupParam* fetchGroupParam(const std::string& name);
    PageParam* fetchPageParam(const std::string& name);

private:
    template <class Kind>
    Kind* fetch(const std::string& name, const char* type);

    OfxParamSetHandle handle_;
    std::mutex mutex_;
    std::map<std::string, std::unique_ptr<Param>> fetched_;
};

}  // namespace OFX
