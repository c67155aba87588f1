/*
 * Stores typed, named values behind a reader-writer lock and serves them through two doors:
 * accessors that throw for the host's own use, and suite functions that return a status. Both
 * doors end in the same map, and the throwing setters simply wrap the suite ones, so the rules on
 * type and index are kept in one place. Readers share the lock and writers hold it alone. A name
 * has to go through define before it can be read or written, and after that its type stays fixed
 * unless it is defined again.
 */
#include "host/property_set.h"

#include <mutex>
#include <stdexcept>

namespace velotone::host {

namespace {

// Works only while PropertyType lists its members in the order of the variant's alternatives;
// reordering one without the other would mislabel values.
PropertyType type_of(const PropertyValue& value) { return PropertyType(value.index()); }

PropertyValue zero_of(PropertyType type) {
    switch (type) {
        case PropertyType::Int:
            return 0;
        case PropertyType::Double:
            return 0.0;
        case PropertyType::String:
            return std::string();
        default:
            // The cast names void* outright, because a bare nullptr also matches std::string's
            // const char* constructor. This branch serves Pointer, so each type has a zero.
            return static_cast<void*>(nullptr);
    }
}

}  // namespace

// The member registration_ is declared last, so it is built after the lock and the map and
// destroyed before them. The registered address is the one handle() hands out.
PropertySet::PropertySet(HandleKind kind) : registration_(this, kind) {}

void PropertySet::define(const std::string& name, PropertyType type, int dimension,
                         std::vector<PropertyValue> defaults) {
    // The types are checked before the map is touched, so a throw leaves the set as it was.
    for (const PropertyValue& value : defaults) {
        if (type_of(value) != type) {
            throw std::logic_error("property " + name + ": default of the wrong type");
        }
    }
    // Dimension 2 with no defaults gives a Double property {0.0, 0.0}. Defaults longer than the
    // dimension are cut to it. A list, with dimension 0, keeps exactly what was passed and may
    // start empty.
    if (dimension > 0) {
        defaults.resize(size_t(dimension), zero_of(type));
    }
    std::unique_lock lock(mutex_);
    // The padded vector is stored twice, as current values and as reset values. Defining a name
    // again replaces the earlier property, values included.
    properties_[name] = Property{type, dimension, defaults, defaults};
}

bool PropertySet::has(const std::string& name) const {
    std::shared_lock lock(mutex_);
    return properties_.contains(name);
}

void PropertySet::copy_values_from(const PropertySet& other) {
    std::shared_lock other_lock(other.mutex_);
    std::unique_lock lock(mutex_);
    for (auto& [name, property] : properties_) {
        const auto found = other.properties_.find(name);
        // A name found on one side only, or with another type, is skipped without an error, so
        // this set keeps its own value there. The defaults are left alone, so a later reset does
        // not return to the copied values.
        if (found != other.properties_.end() && found->second.type == property.type) {
            property.values = found->second.values;
        }
    }
}

// The caller must hold the lock, and keep it for as long as it uses the returned reference.
const PropertySet::Property& PropertySet::property(const std::string& name, PropertyType type) const {
    const auto found = properties_.find(name);
    if (found == properties_.end() || found->second.type != type) {
        throw std::logic_error("no property " + name + " of that type");
    }
    return found->second;
}

int PropertySet::get_int(const std::string& name, int index) const {
    std::shared_lock lock(mutex_);
    // An index out of range makes at() throw std::out_of_range, which is itself a
    // std::logic_error. A negative index turns into a huge size_t and fails the same way.
    return std::get<int>(property(name, PropertyType::Int).values.at(size_t(index)));
}

double PropertySet::get_double(const std::string& name, int index) const {
    std::shared_lock lock(mutex_);
    return std::get<double>(property(name, PropertyType::Double).values.at(size_t(index)));
}

std::string PropertySet::get_string(const std::string& name, int index) const {
    std::shared_lock lock(mutex_);
    // Returns a copy made under the lock, so later writes to the property do not affect it.
    return std::get<std::string>(property(name, PropertyType::String).values.at(size_t(index)));
}

void* PropertySet::get_pointer(const std::string& name, int index) const {
    std::shared_lock lock(mutex_);
    return std::get<void*>(property(name, PropertyType::Pointer).values.at(size_t(index)));
}

std::vector<std::string> PropertySet::get_strings(const std::string& name) const {
    std::shared_lock lock(mutex_);
    std::vector<std::string> strings;
    for (const PropertyValue& value : property(name, PropertyType::String).values) {
        strings.push_back(std::get<std::string>(value));
    }
    return strings;
}

// Counts the values held now, not the declared dimension: a list defined with {1, 0, 0} gives 3,
// although its dimension field is 0.
int PropertySet::dimension(const std::string& name) const {
    int count = 0;
    if (suite_dimension(name.c_str(), &count) != kOfxStatOK) {
        throw std::logic_error("no property " + name);
    }
    return count;
}

void PropertySet::set(const std::string& name, PropertyValue value, int index) {
    if (suite_set(name.c_str(), index, std::move(value)) != kOfxStatOK) {
        throw std::logic_error("cannot set property " + name);
    }
}

void PropertySet::set_all(const std::string& name, std::vector<PropertyValue> values) {
    if (suite_set_n(name.c_str(), std::move(values)) != kOfxStatOK) {
        throw std::logic_error("cannot set property " + name);
    }
}

OfxStatus PropertySet::set_locked(Property& property, int index, PropertyValue&& value) {
    if (type_of(value) != property.type) {
        return kOfxStatErrValue;
    }
    const int size = int(property.values.size());
    // With three values, index 3 appends to a list but is refused for a fixed dimension of 3, and
    // index 4 is refused for both. Lists therefore grow one value at a time, without gaps.
    if (index < 0 || index > size || (index == size && property.dimension != 0)) {
        return kOfxStatErrBadIndex;
    }
    if (index == size) {
        property.values.push_back(std::move(value));
    } else {
        property.values[size_t(index)] = std::move(value);
    }
    return kOfxStatOK;
}

PropertySet::Property* PropertySet::find(const char* name) const {
    // The test must come first, since building a string_view from a null pointer is undefined. A
    // null name is thus reported like an unknown one.
    if (!name) {
        return nullptr;
    }
    const auto found = properties_.find(std::string_view(name));
    // The const_cast lets const readers and writers share one lookup. Only a caller holding the
    // exclusive lock may change the result.
    return found == properties_.end() ? nullptr : const_cast<Property*>(&found->second);
}

OfxStatus PropertySet::suite_set(const char* name, int index, PropertyValue value) {
    std::unique_lock lock(mutex_);
    Property* property = find(name);
    return property ? set_locked(*property, index, std::move(value)) : kOfxStatErrUnknown;
}

OfxStatus PropertySet::suite_set_n(const char* name, std::vector<PropertyValue> values) {
    std::unique_lock lock(mutex_);
    Property* found = find(name);
    if (!found) {
        return kOfxStatErrUnknown;
    }
    Property& property = *found;
    // All values are checked before one is stored, so a refused call changes nothing.
    for (const PropertyValue& value : values) {
        if (type_of(value) != property.type) {
            return kOfxStatErrValue;
        }
    }
    // A list takes on the new length, and an empty vector empties it.
    if (property.dimension == 0) {
        property.values = std::move(values);
        return kOfxStatOK;
    }
    if (int(values.size()) > property.dimension) {
        return kOfxStatErrBadIndex;
    }
    // Fewer values than the dimension replace only the front: two values for a dimension of 4 set
    // 0 and 1 and keep 2 and 3.
    for (size_t i = 0; i < values.size(); ++i) {
        property.values[i] = std::move(values[i]);
    }
    return kOfxStatOK;
}

void PropertySet::write_result(const PropertyValue& value, void* result) {
    switch (type_of(value)) {
        case PropertyType::Int:
            *static_cast<int*>(result) = std::get<int>(value);
            break;
        case PropertyType::Double:
            *static_cast<double*>(result) = std::get<double>(value);
            break;
        // The caller receives a pointer into the stored string, not a copy. It must not free it,
        // and the pointer holds only until that value is changed or the set is destroyed.
        case PropertyType::String:
            *static_cast<char**>(result) = const_cast<char*>(std::get<std::string>(value).c_str());
            break;
        case PropertyType::Pointer:
            *static_cast<void**>(result) = std::get<void*>(value);
            break;
    }
}

OfxStatus PropertySet::suite_get(const char* name, int index, PropertyType type, void* result) const {
    return read(name, type, index, 1, result);
}

OfxStatus PropertySet::suite_get_n(const char* name, int count, PropertyType type, void* results) const {
    return read(name, type, 0, count, results);
}

OfxStatus PropertySet::read(const char* name, PropertyType type, int first, int count, void* results) const {
    std::shared_lock lock(mutex_);
    const Property* found = find(name);
    if (!found) {
        return kOfxStatErrUnknown;
    }
    const Property& property = *found;
    if (property.type != type || !results) {
        return kOfxStatErrValue;
    }
    // With four values, first 1 and count 3 pass because 1 + 3 = 4, while first 2 and count 3
    // fail. A count of 0 succeeds and writes nothing.
    if (first < 0 || count < 0 || first + count > int(property.values.size())) {
        return kOfxStatErrBadIndex;
    }
    // Indexed by PropertyType, so the order must follow the enum. It gives the stride through the
    // caller's array, whose element type is known here only by the tag.
    static constexpr size_t kResultSize[] = {sizeof(int), sizeof(double), sizeof(char*), sizeof(void*)};
    auto* bytes = static_cast<char*>(results);
    for (int i = 0; i < count; ++i) {
        write_result(property.values[size_t(first + i)], bytes + size_t(i) * kResultSize[size_t(type)]);
    }
    return kOfxStatOK;
}

OfxStatus PropertySet::suite_reset(const char* name) {
    std::unique_lock lock(mutex_);
    Property* property = find(name);
    if (!property) {
        return kOfxStatErrUnknown;
    }
    // Also restores the length, so a list that has grown shrinks back to its defaults.
    property->values = property->defaults;
    return kOfxStatOK;
}

OfxStatus PropertySet::suite_dimension(const char* name, int* count) const {
    std::shared_lock lock(mutex_);
    const Property* property = find(name);
    if (!property) {
        return kOfxStatErrUnknown;
    }
    if (!count) {
        return kOfxStatErrValue;
    }
    *count = int(property->values.size());
    return kOfxStatOK;
}

}  // namespace velotone::host
