#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "ofx/api/ofx_image_effect.h"
#include "ofx/support/params.h"
#include "ofx/support/property_set.h"
#include "ofx/support/types.h"

namespace OFX {

class Image;
class ImageEffect;

// A clip of an effect instance: where its images come from or go to.
class Clip {
public:
    Clip(const std::string& name, OfxImageClipHandle handle, OfxPropertySetHandle props)
        : name_(name), handle_(handle), props_(props) {}

    const std::string& getName() const { return name_; }
    OfxImageClipHandle getHandle() const { return handle_; }
    const PropertySet& getPropertySet() const { return props_; }

    BitDepthEnum getPixelDepth() const;
    PixelComponentEnum getPixelComponents() const;
    // How the clip's colour relates to its alpha.
    PreMultiplicationEnum getPreMultiplication() const;
    bool isConnected() const;
    OfxRectD getRegionOfDefinition(double time) const;

    // The clip's image at `time`, owned by the caller; null when the host
    // has no image there. Other failures throw the suite status exception.
    Image* fetchImage(double time) const;

private:
    std::string name_;
    OfxImageClipHandle handle_;
    PropertySet props_;
};

// What every image has: its format and where its pixels lie. Bounds are in
// pixels, y up; rows are getRowBytes() apart (negative for rows stored top
// down).
class ImageBase {
public:
    explicit ImageBase(OfxPropertySetHandle props);
    virtual ~ImageBase() = default;
    ImageBase(const ImageBase&) = delete;
    ImageBase& operator=(const ImageBase&) = delete;

    const PropertySet& getPropertySet() const { return props_; }
    BitDepthEnum getPixelDepth() const { return depth_; }
    PixelComponentEnum getPixelComponents() const { return components_; }
    PreMultiplicationEnum getPreMultiplication() const { return premultiplication_; }
    OfxRectI getBounds() const { return bounds_; }
    OfxRectI getRegionOfDefinition() const { return region_of_definition_; }
    int getRowBytes() const { return row_bytes_; }

protected:
    PropertySet props_;
    BitDepthEnum depth_;
    PixelComponentEnum components_;
    PreMultiplicationEnum premultiplication_;
    OfxRectI bounds_;
    OfxRectI region_of_definition_;
    int row_bytes_;
};

// An image fetched from a clip; released to the host when destroyed.
class Image : public ImageBase {
public:
    explicit Image(OfxPropertySetHandle props);
    ~Image() override;

    // Host memory, or the host's device buffer in a GPU render.
    void* getPixelData() const { return data_; }
    // The address of pixel (x, y), or null outside the bounds.
    void* getPixelAddress(int x, int y) const;

private:
    void* data_;
};

// What the plug-in answers in the clip-preferences action; what it leaves
// unset keeps the host's defaults.
class ClipPreferencesSetter {
public:
    explicit ClipPreferencesSetter(OfxPropertySetHandle out) : out_(out) {}

    // Whether the output differs from frame to frame although no parameter
    // and no input changes (a host may cache one frame for all otherwise).
    void setOutputFrameVarying(bool varying);
    void setOutputPremultiplication(PreMultiplicationEnum premultiplication);

private:
    PropertySet out_;
};

// The base of a plug-in's effect instance. The entry point creates one per
// host instance through the factory and routes the instance's actions to
// its virtual operations.
class ImageEffect : public ParamSet {
public:
    explicit ImageEffect(OfxImageEffectHandle handle);
    ~ImageEffect() override;

    OfxImageEffectHandle getHandle() const { return handle_; }
    const PropertySet& getPropertySet() const { return props_; }
    ContextEnum getContext() const { return context_; }

    // The clip of that name, fetched once and owned by the effect.
    Clip* fetchClip(const std::string& name);

    // A message to the user through the host's message suite.
    void sendMessage(Message::MessageTypeEnum type, const std::string& id, const std::string& message) const;
    // A message that stays with the instance until it is cleared (an error,
    // a warning or a plain message), through version 2 of the message
    // suite; false when the host has no such messages or refuses this one.
    bool setPersistentMessage(Message::MessageTypeEnum type, const std::string& id, const std::string& message) const;
    void clearPersistentMessage() const;
    // Whether the host has persistent messages.
    static bool hasPersistentMessages();

    // The effect instance behind a host handle; null when there is none.
    static ImageEffect* fromHandle(OfxImageEffectHandle handle);

    virtual void render(const RenderArguments& args) = 0;
    virtual void beginSequenceRender(const BeginSequenceRenderArguments& args);
    virtual void endSequenceRender(const EndSequenceRenderArguments& args);
    // True when the effect passes `identityClip` at `identityTime` through
    // unchanged; the base answers false.
    virtual bool isIdentity(const IsIdentityArguments& args, Clip*& identityClip, double& identityTime);
    virtual void changedParam(const InstanceChangedArgs& args, const std::string& paramName);
    // The clip-preferences action; the base leaves every default.
    virtual void getClipPreferences(ClipPreferencesSetter& preferences);

private:
    OfxImageEffectHandle handle_;
    PropertySet props_;
    ContextEnum context_;
    std::mutex clips_mutex_;
    std::map<std::string, std::unique_ptr<Clip>> clips_;
};

}  // namespace OFX
