#pragma once

#include <string>

#include "ofx/api/ofx_core.h"
#include "ofx/api/ofx_host_services.h"
#include "ofx/api/ofx_image_effect.h"
#include "ofx/api/ofx_param.h"
#include "ofx/api/ofx_property.h"

namespace OFX {

// What the plug-in knows of the host that loaded it, read at load.
struct ImageEffectHostDescription {
    std::string hostName;   // kOfxPropName, for example "com.example.host"
    std::string hostLabel;  // kOfxPropLabel
    // kOfxParamHostPropSupportsStrChoice: string-valued choice parameters,
    // optional in OpenFX 1.5.
    bool supportsStrChoice = false;
};

// The description of the host, valid from the load action on.
const ImageEffectHostDescription* getImageEffectHostDescription();

namespace Private {

// The host record handed over by setHost and the suites fetched from it at
// the first load. The property, parameter and image-effect suites are
// required; the others may be null when the host lacks them.
extern OfxHost* gHost;
extern const OfxPropertySuiteV1* gPropSuite;
extern const OfxParameterSuiteV1* gParamSuite;
extern const OfxImageEffectSuiteV1* gEffectSuite;
extern const OfxMemorySuiteV1* gMemorySuite;
extern const OfxMultiThreadSuiteV1* gThreadSuite;
extern const OfxMessageSuiteV1* gMessageSuite;
// Version 2 of the message suite (persistent messages), null when the host
// offers version 1 alone.
extern const OfxMessageSuiteV2* gMessageSuiteV2;

// Fetches the suites and reads the host description; throws
// Exception::HostInadequate when a required suite is missing.
void fetchHostSuites();

// Posts an error message through the message suite, when there is one.
void postErrorMessage(const void* handle, const std::string& id, const std::string& text);

}  // namespace Private

}  // namespace OFX
