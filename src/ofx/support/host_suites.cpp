/*
 * Holds the process-wide suite pointers and host description that the rest of the support code
 * relies on. They are filled from the host record at load, so gHost must be set before
 * fetchHostSuites runs.
 */
#include "ofx/support/host_suites.h"

#include "ofx/support/exceptions.h"
#include "ofx/support/property_set.h"

namespace OFX {

namespace Private {

OfxHost* gHost = nullptr;
const OfxPropertySuiteV1* gPropSuite = nullptr;
const OfxParameterSuiteV1* gParamSuite = nullptr;
const OfxImageEffectSuiteV1* gEffectSuite = nullptr;
const OfxMemorySuiteV1* gMemorySuite = nullptr;
const OfxMultiThreadSuiteV1* gThreadSuite = nullptr;
const OfxMessageSuiteV1* gMessageSuite = nullptr;
const OfxMessageSuiteV2* gMessageSuiteV2 = nullptr;

namespace {

// Built on first use, so a caller before the load gets empty names and no string choices rather
// than a null pointer.
ImageEffectHostDescription& host_description() {
    static ImageEffectHostDescription description;
    return description;
}

// The error text names version 1 because the required suites are all asked for in that version; a
// missing optional suite gives null.
template <class Suite>
const Suite* fetch(const char* name, bool required, int version = 1) {
    const void* suite = gHost->fetchSuite(gHost->host, name, version);
    if (!suite && required) {
        throw Exception::HostInadequate(std::string("the host has no ") + name + " version 1");
    }
    return static_cast<const Suite*>(suite);
}

}  // namespace

// Required suites come first, so when one is missing the throw leaves the optional pointers and
// the host description as they were.
void fetchHostSuites() {
    if (!gHost || !gHost->fetchSuite) {
        throw Exception::HostInadequate("the host was not set before load");
    }
    gPropSuite = fetch<OfxPropertySuiteV1>(kOfxPropertySuite, true);
    gParamSuite = fetch<OfxParameterSuiteV1>(kOfxParameterSuite, true);
    gEffectSuite = fetch<OfxImageEffectSuiteV1>(kOfxImageEffectSuite, true);
    gMemorySuite = fetch<OfxMemorySuiteV1>(kOfxMemorySuite, false);
    gThreadSuite = fetch<OfxMultiThreadSuiteV1>(kOfxMultiThreadSuite, false);
    gMessageSuite = fetch<OfxMessageSuiteV1>(kOfxMessageSuite, false);
    gMessageSuiteV2 = fetch<OfxMessageSuiteV2>(kOfxMessageSuite, false, 2);

    const PropertySet host(gHost->host);
    ImageEffectHostDescription& description = host_description();
    description.hostName = host.propGetString(kOfxPropName, 0, std::string());
    description.hostLabel = host.propGetString(kOfxPropLabel, 0, std::string());
    description.supportsStrChoice = host.propGetInt(kOfxParamHostPropSupportsStrChoice, 0, 0) != 0;
}

void postErrorMessage(const void* handle, const std::string& id, const std::string& text) {
    if (gMessageSuite) {
        // The text is passed as an argument of "%s", so a percent sign in it is not read as a
        // format.
        gMessageSuite->message(const_cast<void*>(handle), kOfxMessageError, id.c_str(), "%s", text.c_str());
    }
}

}  // namespace Private

const ImageEffectHostDescription* getImageEffectHostDescription() { return &Private::host_description(); }

}  // namespace OFX
