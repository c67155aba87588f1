#pragma once

#include "ofx/api/ofx_host_services.h"
#include "ofx/api/ofx_image_effect.h"
#include "ofx/api/ofx_param.h"
#include "ofx/api/ofx_property.h"

// The suites the host stand-in hands to plug-ins, each at version 1, the
// message suite also at version 2 (whose record begins as version 1's). Every
// function validates its handles and pointers and answers a bad one with
// the standard's status instead of following it.
namespace velotone::host {

const OfxPropertySuiteV1* property_suite();
const OfxParameterSuiteV1* parameter_suite();
const OfxImageEffectSuiteV1* image_effect_suite();
const OfxMemorySuiteV1* memory_suite();
const OfxMultiThreadSuiteV1* multi_thread_suite();
const OfxMessageSuiteV2* message_suite();

}  // namespace velotone::host
