/*
 * Writes what a plug-in declares about itself, its parameters and its clips into the host's
 * property sets during description. Single values overwrite a property, while lists such as
 * contexts and depths grow by writing at the index equal to their current length. Clips are
 * defined through the host on first request and then kept by name, so later requests reach the
 * same descriptor.
 */
#include "ofx/support/image_effect_descriptor.h"

#include "ofx/api/ofx_gpu_render.h"
#include "ofx/support/exceptions.h"
#include "ofx/support/host_suites.h"

namespace OFX {

namespace {

// For the properties that take the words "true" and "false"; the other switches here are written
// as integers 0 and 1.
const char* boolean_string(bool value) { return value ? "true" : "false"; }

// Throws on failure, so it can be used in the constructor's initialiser list, where a descriptor
// without a property set never comes to exist.
OfxPropertySetHandle effect_properties(OfxImageEffectHandle handle) {
    OfxPropertySetHandle props = nullptr;
    throwSuiteStatusException(Private::gEffectSuite->getPropertySet(handle, &props));
    return props;
}

OfxParamSetHandle effect_parameters(OfxImageEffectHandle handle) {
    OfxParamSetHandle params = nullptr;
    throwSuiteStatusException(Private::gEffectSuite->getParamSet(handle, &params));
    return params;
}

const char* thread_safety_string(RenderThreadSafetyEnum safety) {
    switch (safety) {
        case eRenderUnsafe:
            return kOfxImageEffectRenderUnsafe;
        case eRenderFullySafe:
            return kOfxImageEffectRenderFullySafe;
        // Any value other than the two above is declared as instance safe.
        default:
            return kOfxImageEffectRenderInstanceSafe;
    }
}

}  // namespace

void ClipDescriptor::addSupportedComponent(PixelComponentEnum components) {
    // The current length is the next free index: the first component goes to 0, the second to 1.
    // Nothing checks for repeats, so adding the same component twice lists it twice.
    props_.propSetString(kOfxImageEffectPropSupportedComponents, mapPixelComponentEnumToString(components),
                         props_.propGetDimension(kOfxImageEffectPropSupportedComponents));
}

void ClipDescriptor::setTemporalClipAccess(bool access) {
    props_.propSetInt(kOfxImageEffectPropTemporalClipAccess, access);
}

void ClipDescriptor::setSupportsTiles(bool tiles) { props_.propSetInt(kOfxImageEffectPropSupportsTiles, tiles); }

void ClipDescriptor::setIsMask(bool mask) { props_.propSetInt(kOfxImageClipPropIsMask, mask); }

void ClipDescriptor::setOptional(bool optional) { props_.propSetInt(kOfxImageClipPropOptional, optional); }

// The base class needs the parameter set before this class's members exist, which is why both
// handles come from free functions that take the effect handle and not from members.
ImageEffectDescriptor::ImageEffectDescriptor(OfxImageEffectHandle handle)
    : ParamSetDescriptor(effect_parameters(handle)), handle_(handle), props_(effect_properties(handle)) {}

void ImageEffectDescriptor::setLabels(const std::string& label, const std::string& shortLabel,
                                      const std::string& longLabel) {
    props_.propSetString(kOfxPropLabel, label);
    props_.propSetString(kOfxPropShortLabel, shortLabel);
    props_.propSetString(kOfxPropLongLabel, longLabel);
}

// The numbers fill one integer property from index 0 to 3, most significant first: 2, 1, 0, 7
// stores major 2, minor 1, micro 0 and build 7. The label is a separate string and is not derived
// from them, so the caller has to keep the two in step.
void ImageEffectDescriptor::setVersion(int major, int minor, int micro, int build, const std::string& versionLabel) {
    props_.propSetInt(kOfxPropVersion, major, 0);
    props_.propSetInt(kOfxPropVersion, minor, 1);
    props_.propSetInt(kOfxPropVersion, micro, 2);
    props_.propSetInt(kOfxPropVersion, build, 3);
    props_.propSetString(kOfxPropVersionLabel, versionLabel);
}

void ImageEffectDescriptor::setPluginGrouping(const std::string& grouping) {
    props_.propSetString(kOfxImageEffectPluginPropGrouping, grouping);
}

void ImageEffectDescriptor::setPluginDescription(const std::string& description) {
    props_.propSetString(kOfxPropPluginDescription, description);
}

// Shared by the list properties below. Each call adds an entry and none is removed or replaced, so
// the order of calls is the order in the list.
void ImageEffectDescriptor::appendString(const char* property, const std::string& value) {
    props_.propSetString(property, value, props_.propGetDimension(property));
}

// The parameter is recorded by name, so the host can ask for clip preferences again when it
// changes.
void ImageEffectDescriptor::addClipPreferencesSlaveParam(const ParamDescriptor& param) {
    appendString(kOfxImageEffectPropClipPreferencesSlaveParam, param.getName());
}

void ImageEffectDescriptor::addSupportedContext(ContextEnum context) {
    appendString(kOfxImageEffectPropSupportedContexts, mapContextEnumToString(context));
}

void ImageEffectDescriptor::addSupportedBitDepth(BitDepthEnum depth) {
    appendString(kOfxImageEffectPropSupportedPixelDepths, mapBitDepthEnumToString(depth));
}

void ImageEffectDescriptor::setSingleInstance(bool single) {
    props_.propSetInt(kOfxImageEffectPluginPropSingleInstance, single);
}

void ImageEffectDescriptor::setHostFrameThreading(bool hostThreading) {
    props_.propSetInt(kOfxImageEffectPluginPropHostFrameThreading, hostThreading);
}

void ImageEffectDescriptor::setTemporalClipAccess(bool access) {
    props_.propSetInt(kOfxImageEffectPropTemporalClipAccess, access);
}

void ImageEffectDescriptor::setFieldRenderTwiceAlways(bool always) {
    props_.propSetInt(kOfxImageEffectPluginPropFieldRenderTwiceAlways, always);
}

void ImageEffectDescriptor::setSupportsMultipleClipPARs(bool multiple) {
    props_.propSetInt(kOfxImageEffectPropSupportsMultipleClipPARs, multiple);
}

void ImageEffectDescriptor::setSupportsMultiResolution(bool multiple) {
    props_.propSetInt(kOfxImageEffectPropSupportsMultiResolution, multiple);
}

void ImageEffectDescriptor::setSupportsTiles(bool tiles) { props_.propSetInt(kOfxImageEffectPropSupportsTiles, tiles); }

void ImageEffectDescriptor::setRenderThreadSafety(RenderThreadSafetyEnum safety) {
    props_.propSetString(kOfxImageEffectPluginRenderThreadSafety, thread_safety_string(safety));
}

// Goes through the variant for properties a host may not know, as does setNoSpatialAwareness; the
// plain setters are used for the rest.
void ImageEffectDescriptor::setSupportsMetalRender(bool supported) {
    props_.propSetStringIfKnown(kOfxImageEffectPropMetalRenderSupported, boolean_string(supported));
}

void ImageEffectDescriptor::setNoSpatialAwareness(bool none) {
    props_.propSetStringIfKnown(kOfxImageEffectPropNoSpatialAwareness, boolean_string(none));
}

// A repeated name returns the first descriptor without a second clipDefine call, so settings made
// through either pointer land on the same clip. The result is owned by this descriptor and must
// not be deleted by the caller.
ClipDescriptor* ImageEffectDescriptor::defineClip(const std::string& name) {
    if (auto found = clips_.find(name); found != clips_.end()) {
        return found->second.get();
    }
    OfxPropertySetHandle props = nullptr;
    // A refusal throws before anything enters the map, so a later call with the same name asks the
    // host again.
    throwSuiteStatusException(Private::gEffectSuite->clipDefine(handle_, name.c_str(), &props));
    auto clip = std::make_unique<ClipDescriptor>(name, props);
    ClipDescriptor* result = clip.get();
    clips_.emplace(name, std::move(clip));
    return result;
}

}  // namespace OFX
