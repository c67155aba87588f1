#pragma once

#include <map>
#include <memory>
#include <string>

#include "ofx/api/ofx_image_effect.h"
#include "ofx/support/param_descriptors.h"
#include "ofx/support/property_set.h"
#include "ofx/support/types.h"

namespace OFX {

// A clip as the plug-in declares it in describe-in-context.
class ClipDescriptor {
public:
    ClipDescriptor(const std::string& name, OfxPropertySetHandle props) : name_(name), props_(props) {}

    const std::string& getName() const { return name_; }
    const PropertySet& getPropertySet() const { return props_; }

    void addSupportedComponent(PixelComponentEnum components);
    void setTemporalClipAccess(bool access);
    void setSupportsTiles(bool tiles);
    void setIsMask(bool mask);
    void setOptional(bool optional);

private:
    std::string name_;
    PropertySet props_;
};

// The effect as the plug-in describes it: in describe its identity and
// abilities, in describe-in-context its clips and parameters.
class ImageEffectDescriptor : public ParamSetDescriptor {
public:
    explicit ImageEffectDescriptor(OfxImageEffectHandle handle);

    OfxImageEffectHandle getImageEffectHandle() const { return handle_; }
    const PropertySet& getPropertySet() const { return props_; }

    void setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel);
    // kOfxPropVersion becomes (major, minor, micro, build).
    void setVersion(int major, int minor, int micro, int build, const std::string& versionLabel);
    void setPluginGrouping(const std::string& grouping);
    void setPluginDescription(const std::string& description);
    void addSupportedContext(ContextEnum context);
    void addSupportedBitDepth(BitDepthEnum depth);
    void setSingleInstance(bool single);
    void setHostFrameThreading(bool hostThreading);
    void setTemporalClipAccess(bool access);
    void setFieldRenderTwiceAlways(bool always);
    void setSupportsMultipleClipPARs(bool multiple);
    void setSupportsMultiResolution(bool multiple);
    void setSupportsTiles(bool tiles);
    void setRenderThreadSafety(RenderThreadSafetyEnum safety);
    // The 1.5 GPU and spatial-awareness flags; ignored by hosts that do not
    // know them.
    void setSupportsMetalRender(bool supported);
    void setNoSpatialAwareness(bool none);

    ClipDescriptor* defineClip(const std::string& name);
    // The host asks for the clip preferences again whenever this parameter
    // changes.
    void addClipPreferencesSlaveParam(const ParamDescriptor& param);

private:
    void appendString(const char* property, const std::string& value);

    OfxImageEffectHandle handle_;
    PropertySet props_;
    std::map<std::string, std::unique_ptr<ClipDescriptor>> clips_;
};

}  // namespace OFX
