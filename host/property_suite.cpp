/*
 * Puts a C function table in front of PropertySet, so that plug-ins can reach property sets
 * through opaque handles. Each entry turns its handle into a set, converts C arguments to
 * PropertyValue where it writes, and passes the call to the matching suite function, whose status
 * it returns. An unknown handle ends in kOfxStatErrBadHandle before any property is looked up. No
 * state is kept here; locking and the checks of name, type and index happen in the set.
 */
#include "host/suites.h"

#include "host/property_set.h"

namespace velotone::host {

namespace {

// Image property sets are registered under a kind of their own, so a handle is tried as both
// kinds. Without the second lookup, plug-ins could not read the properties of an image.
PropertySet* find(OfxPropertySetHandle handle) {
    if (auto* set = lookup<PropertySet>(handle, HandleKind::PropertySet)) {
        return set;
    }
    return lookup<PropertySet>(handle, HandleKind::ImageProperties);
}

OfxStatus set_one(OfxPropertySetHandle handle, const char* name, int index, PropertyValue value) {
    PropertySet* set = find(handle);
    return set ? set->suite_set(name, index, std::move(value)) : kOfxStatErrBadHandle;
}

template <class Value>
OfxStatus set_many(OfxPropertySetHandle handle, const char* name, int count, const Value* values) {
    PropertySet* set = find(handle);
    if (!set) {
        return kOfxStatErrBadHandle;
    }
    // An earlier check wins: handle, then count, then array. A null array is accepted with a count
    // of 0, which empties a list and leaves a fixed property unchanged.
    if (count < 0) {
        return kOfxStatErrBadIndex;
    }
    if (count > 0 && !values) {
        return kOfxStatErrValue;
    }
    // The values are gathered before the set is called, so a null string halfway, as in {"a",
    // null}, fails without storing the first one, and the set's lock is not held while strings are
    // copied.
    std::vector<PropertyValue> all;
    for (int i = 0; i < count; ++i) {
        // The null test is compiled for strings only. For the other types 0 or a null pointer is
        // an ordinary value and must pass.
        if constexpr (std::is_same_v<Value, const char*>) {
            if (!values[i]) {
                return kOfxStatErrValue;
            }
            all.emplace_back(std::string(values[i]));
        } else {
            all.emplace_back(values[i]);
        }
    }
    return set->suite_set_n(name, std::move(all));
}

OfxStatus get_one(OfxPropertySetHandle handle, const char* name, int index, PropertyType type, void* result) {
    const PropertySet* set = find(handle);
    return set ? set->suite_get(name, index, type, result) : kOfxStatErrBadHandle;
}

OfxStatus get_many(OfxPropertySetHandle handle, const char* name, int count, PropertyType type, void* results) {
    const PropertySet* set = find(handle);
    return set ? set->suite_get_n(name, count, type, results) : kOfxStatErrBadHandle;
}

// A null pointer is a valid value here, unlike in propSetString.
OfxStatus propSetPointer(OfxPropertySetHandle h, const char* name, int index, void* value) {
    return set_one(h, name, index, value);
}

OfxStatus propSetString(OfxPropertySetHandle h, const char* name, int index, const char* value) {
    if (!value) {
        // Making a std::string from null is undefined, so null is answered here. The handle is
        // still looked up, so that a bad one is reported first, as in the other setters.
        return find(h) ? kOfxStatErrValue : kOfxStatErrBadHandle;
    }
    return set_one(h, name, index, std::string(value));
}

OfxStatus propSetDouble(OfxPropertySetHandle h, const char* name, int index, double value) {
    return set_one(h, name, index, value);
}

OfxStatus propSetInt(OfxPropertySetHandle h, const char* name, int index, int value) {
    return set_one(h, name, index, value);
}

OfxStatus propSetPointerN(OfxPropertySetHandle h, const char* name, int count, void* const* values) {
    return set_many(h, name, count, values);
}

OfxStatus propSetStringN(OfxPropertySetHandle h, const char* name, int count, const char* const* values) {
    return set_many(h, name, count, values);
}

OfxStatus propSetDoubleN(OfxPropertySetHandle h, const char* name, int count, const double* values) {
    return set_many(h, name, count, values);
}

OfxStatus propSetIntN(OfxPropertySetHandle h, const char* name, int count, const int* values) {
    return set_many(h, name, count, values);
}

OfxStatus propGetPointer(OfxPropertySetHandle h, const char* name, int index, void** value) {
    return get_one(h, name, index, PropertyType::Pointer, value);
}

// The string stays owned by the set; a plug-in that needs it after the property changes has to
// copy it.
OfxStatus propGetString(OfxPropertySetHandle h, const char* name, int index, char** value) {
    return get_one(h, name, index, PropertyType::String, value);
}

OfxStatus propGetDouble(OfxPropertySetHandle h, const char* name, int index, double* value) {
    return get_one(h, name, index, PropertyType::Double, value);
}

OfxStatus propGetInt(OfxPropertySetHandle h, const char* name, int index, int* value) {
    return get_one(h, name, index, PropertyType::Int, value);
}

// The array getters start at index 0 and need room for count results. Asking for more values than
// the property holds fails and writes nothing.
OfxStatus propGetPointerN(OfxPropertySetHandle h, const char* name, int count, void** values) {
    return get_many(h, name, count, PropertyType::Pointer, values);
}

OfxStatus propGetStringN(OfxPropertySetHandle h, const char* name, int count, char** values) {
    return get_many(h, name, count, PropertyType::String, values);
}

OfxStatus propGetDoubleN(OfxPropertySetHandle h, const char* name, int count, double* values) {
    return get_many(h, name, count, PropertyType::Double, values);
}

OfxStatus propGetIntN(OfxPropertySetHandle h, const char* name, int count, int* values) {
    return get_many(h, name, count, PropertyType::Int, values);
}

OfxStatus propReset(OfxPropertySetHandle h, const char* name) {
    PropertySet* set = find(h);
    return set ? set->suite_reset(name) : kOfxStatErrBadHandle;
}

OfxStatus propGetDimension(OfxPropertySetHandle h, const char* name, int* count) {
    const PropertySet* set = find(h);
    return set ? set->suite_dimension(name, count) : kOfxStatErrBadHandle;
}

// Filled by position, so the order must match the members of OfxPropertySuiteV1. Take care with
// the getters: propGetInt and propGetIntN have the same signature, so swapping them would compile
// and then treat an index as a count.
constexpr OfxPropertySuiteV1 kSuite{
    propSetPointer,  propSetString,  propSetDouble,  propSetInt,    propSetPointerN, propSetStringN,
    propSetDoubleN,  propSetIntN,    propGetPointer, propGetString, propGetDouble,   propGetInt,
    propGetPointerN, propGetStringN, propGetDoubleN, propGetIntN,   propReset,       propGetDimension,
};

}  // namespace

// The table is a constant with static storage, so the pointer stays valid while the program runs,
// and callers do not free it.
const OfxPropertySuiteV1* property_suite() { return &kSuite; }

}  // namespace velotone::host
