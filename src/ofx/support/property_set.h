#pragma once

#include <string>

#include "ofx/api/ofx_property.h"

namespace OFX {

// Typed access to one host property set through the property suite. Failed
// calls throw: Exception::PropertyUnknownToHost when the host has no such
// property, the suite status exception otherwise. The getters with a
// fallback return it instead of throwing, for properties a host may lack.
class PropertySet {
public:
    explicit PropertySet(OfxPropertySetHandle handle = nullptr) : handle_(handle) {}

    OfxPropertySetHandle propSetHandle() const { return handle_; }

    void propSetString(const char* property, const std::string& value, int index = 0) const;
    void propSetInt(const char* property, int value, int index = 0) const;
    void propSetDouble(const char* property, double value, int index = 0) const;
    void propSetPointer(const char* property, void* value, int index = 0) const;
    // Sets the property when the host knows it; an unknown property is
    // ignored (optional properties of newer versions of the standard).
    void propSetStringIfKnown(const char* property, const std::string& value, int index = 0) const;

    std::string propGetString(const char* property, int index = 0) const;
    int propGetInt(const char* property, int index = 0) const;
    double propGetDouble(const char* property, int index = 0) const;
    void* propGetPointer(const char* property, int index = 0) const;

    std::string propGetString(const char* property, int index, const std::string& fallback) const;
    int propGetInt(const char* property, int index, int fallback) const;
    double propGetDouble(const char* property, int index, double fallback) const;
    void* propGetPointer(const char* property, int index, void* fallback) const;

    int propGetDimension(const char* property) const;
    void propReset(const char* property) const;

private:
    OfxPropertySetHandle handle_;
};

}  // namespace OFX
