#pragma once

#include <map>
#include <shared_mutex>
#include <string>
#include <variant>
#include <vector>

#include "host/handle_registry.h"
#include "ofx/api/ofx_property.h"

namespace velotone::host {

enum class PropertyType { Int, Double, String, Pointer };

// One value of a property; the alternative's index is its PropertyType.
using PropertyValue = std::variant<int, double, std::string, void*>;

// The host side of a property set. The set of properties is fixed when the
// object is made: a plug-in can read and write the properties defined for
// the object, never add one. A property has a fixed dimension, or dimension
// 0 for a list that grows by setting the value just past its end.
//
// The suite_* functions answer the property suite with the standard's
// statuses: kOfxStatErrUnknown for a name that is not defined,
// kOfxStatErrValue for a value of the wrong type or a null result pointer,
// kOfxStatErrBadIndex for an index outside the values. The other accessors
// are the host's own and throw std::logic_error on such misuse.
class PropertySet {
public:
    explicit PropertySet(HandleKind kind = HandleKind::PropertySet);
    PropertySet(const PropertySet&) = delete;
    PropertySet& operator=(const PropertySet&) = delete;

    OfxPropertySetHandle handle() const {
        return reinterpret_cast<OfxPropertySetHandle>(const_cast<PropertySet*>(this));
    }

    // Defines a property with `defaults` as its values (and the values it
    // returns to on reset); a fixed dimension is filled up with zero values.
    void define(const std::string& name, PropertyType type, int dimension, std::vector<PropertyValue> defaults = {});
    bool has(const std::string& name) const;
    // Copies the current values of every property that both sets define.
    void copy_values_from(const PropertySet& other);

    int get_int(const std::string& name, int index = 0) const;
    double get_double(const std::string& name, int index = 0) const;
    std::string get_string(const std::string& name, int index = 0) const;
    void* get_pointer(const std::string& name, int index = 0) const;
    std::vector<std::string> get_strings(const std::string& name) const;
    int dimension(const std::string& name) const;
    void set(const std::string& name, PropertyValue value, int index = 0);
    void set_all(const std::string& name, std::vector<PropertyValue> values);

    OfxStatus suite_set(const char* name, int index, PropertyValue value);
    OfxStatus suite_set_n(const char* name, std::vector<PropertyValue> values);
    OfxStatus suite_get(const char* name, int index, PropertyType type, void* result) const;
    OfxStatus suite_get_n(const char* name, int count, PropertyType type, void* results) const;
    OfxStatus suite_reset(const char* name);
    OfxStatus suite_dimension(const char* name, int* count) const;

private:
    struct Property {
        PropertyType type;
        int dimension;
        std::vector<PropertyValue> values;
        std::vector<PropertyValue> defaults;
    };

    const Property& property(const std::string& name, PropertyType type) const;
    // The property of that name, or null; the caller holds the lock.
    Property* find(const char* name) const;
    OfxStatus set_locked(Property& property, int index, PropertyValue&& value);
    OfxStatus read(const char* name, PropertyType type, int first, int count, void* results) const;
    static void write_result(const PropertyValue& value, void* result);

    mutable std::shared_mutex mutex_;
    std::map<std::string, Property, std::less<>> properties_;
    Registration registration_;
};

}  // namespace velotone::host
