/*
 * Wraps each call of the host's property suite so that a failure becomes either an exception or a
 * fallback value. Setters and plain getters pass the returned status through check, which picks
 * the exception, while getters with a fallback only compare it with kOfxStatOK. All of them reach
 * the suite through one accessor that reads the shared global pointer at every call, so the suites
 * must have been fetched before the first access.
 */
#include "ofx/support/property_set.h"

#include "ofx/support/exceptions.h"
#include "ofx/support/host_suites.h"

namespace OFX {

namespace {

// The unknown status is singled out because here it means a property the host doesn't have, and
// the exception can then carry its name. Other statuses go to the general conversion.
void check(OfxStatus status, const char* property) {
    if (status == kOfxStatErrUnknown) {
        throw Exception::PropertyUnknownToHost(property);
    }
    throwSuiteStatusException(status);
}

// Throws in the fallback getters too: a fallback covers a failed read, not a missing suite.
const OfxPropertySuiteV1& suite() {
    if (!Private::gPropSuite) {
        throw Exception::Suite(kOfxStatErrMissingHostFeature);
    }
    return *Private::gPropSuite;
}

}  // namespace

void PropertySet::propSetString(const char* property, const std::string& value, int index) const {
    check(suite().propSetString(handle_, property, index, value.c_str()), property);
}

void PropertySet::propSetInt(const char* property, int value, int index) const {
    check(suite().propSetInt(handle_, property, index, value), property);
}

void PropertySet::propSetDouble(const char* property, double value, int index) const {
    check(suite().propSetDouble(handle_, property, index, value), property);
}

void PropertySet::propSetPointer(const char* property, void* value, int index) const {
    check(suite().propSetPointer(handle_, property, index, value), property);
}

void PropertySet::propSetStringIfKnown(const char* property, const std::string& value, int index) const {
    const OfxStatus status = suite().propSetString(handle_, property, index, value.c_str());
    // Only the unknown status is swallowed. A bad index or handle, for example, still throws.
    if (status != kOfxStatErrUnknown) {
        check(status, property);
    }
}

std::string PropertySet::propGetString(const char* property, int index) const {
    char* value = nullptr;
    check(suite().propGetString(handle_, property, index, &value), property);
    // A null pointer must not reach the std::string constructor, so it reads as an empty string.
    return value ? std::string(value) : std::string();
}

int PropertySet::propGetInt(const char* property, int index) const {
    int value = 0;
    check(suite().propGetInt(handle_, property, index, &value), property);
    return value;
}

double PropertySet::propGetDouble(const char* property, int index) const {
    double value = 0;
    check(suite().propGetDouble(handle_, property, index, &value), property);
    return value;
}

void* PropertySet::propGetPointer(const char* property, int index) const {
    void* value = nullptr;
    check(suite().propGetPointer(handle_, property, index, &value), property);
    return value;
}

std::string PropertySet::propGetString(const char* property, int index, const std::string& fallback) const {
    char* value = nullptr;
    // A successful call that yields a null string also gives the fallback, unlike the pointer
    // getter below, which returns a null it read successfully.
    if (suite().propGetString(handle_, property, index, &value) != kOfxStatOK || !value) {
        return fallback;
    }
    return value;
}

// The third argument selects this overload: propGetInt(p, 3) throws on failure, whereas
// propGetInt(p, 3, 0) returns 0, whatever the failing status was.
int PropertySet::propGetInt(const char* property, int index, int fallback) const {
    int value = 0;
    return suite().propGetInt(handle_, property, index, &value) == kOfxStatOK ? value : fallback;
}

double PropertySet::propGetDouble(const char* property, int index, double fallback) const {
    double value = 0;
    return suite().propGetDouble(handle_, property, index, &value) == kOfxStatOK ? value : fallback;
}

void* PropertySet::propGetPointer(const char* property, int index, void* fallback) const {
    void* value = nullptr;
    return suite().propGetPointer(handle_, property, index, &value) == kOfxStatOK ? value : fallback;
}

int PropertySet::propGetDimension(const char* property) const {
    int count = 0;
    check(suite().propGetDimension(handle_, property, &count), property);
    return count;
}

void PropertySet::propReset(const char* property) const { check(suite().propReset(handle_, property), property); }

}  // namespace OFX
