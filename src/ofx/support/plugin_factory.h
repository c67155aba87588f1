#pragma once

#include <string>
#include <vector>

#include "ofx/api/ofx_core.h"
#include "ofx/api/ofx_image_effect.h"
#include "ofx/support/types.h"

namespace OFX {

class ImageEffect;
class ImageEffectDescriptor;

// One plug-in of the binary: its identity and the actions the entry point
// forwards to it. The factories live until the binary is unloaded.
class PluginFactory {
public:
    virtual ~PluginFactory() = default;

    virtual void load() {}
    virtual void unload() {}
    virtual void describe(ImageEffectDescriptor& desc) = 0;
    virtual void describeInContext(ImageEffectDescriptor& desc, ContextEnum context) = 0;
    virtual ImageEffect* createInstance(OfxImageEffectHandle handle, ContextEnum context) = 0;
    // Called before the entry point deletes an instance.
    virtual void destroyInstance(ImageEffect*) {}

    virtual const std::string& getID() const = 0;
    virtual const std::string& getUID() const = 0;
    virtual unsigned int getMajorVersion() const = 0;
    virtual unsigned int getMinorVersion() const = 0;
    virtual OfxPluginEntryPoint* getMainEntry() = 0;
};

namespace Private {
// Runs one action of `factory` (none yet: an error status).
OfxStatus mainEntryStr(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                       OfxPropertySetHandle outArgs, PluginFactory* factory);
}  // namespace Private

// The factory base of a plug-in class: keeps the identity and gives the
// plug-in its own main entry, so several plug-ins share one binary.
template <class FACTORY>
class PluginFactoryHelper : public PluginFactory {
public:
    PluginFactoryHelper(const std::string& id, unsigned int major, unsigned int minor)
        : id_(id), uid_(id + "." + std::to_string(major) + "." + std::to_string(minor)), major_(major), minor_(minor) {
        registered_factory() = this;
    }

    const std::string& getID() const override { return id_; }
    const std::string& getUID() const override { return uid_; }
    unsigned int getMajorVersion() const override { return major_; }
    unsigned int getMinorVersion() const override { return minor_; }
    OfxPluginEntryPoint* getMainEntry() override { return &mainEntry; }

private:
    static PluginFactory*& registered_factory() {
        static PluginFactory* factory = nullptr;
        return factory;
    }
    static OfxStatus mainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                               OfxPropertySetHandle outArgs) {
        return Private::mainEntryStr(action, handle, inArgs, outArgs, registered_factory());
    }

    std::string id_;
    std::string uid_;
    unsigned int major_;
    unsigned int minor_;
};

using PluginFactoryArray = std::vector<PluginFactory*>;

namespace Plugin {
// Defined by the plug-in: appends its factories to `ids`. Called once, when
// the host first asks how many plug-ins the binary holds, by the binary's
// exported functions (library velotone_ofx_entry, which only a plug-in
// binary links).
void getPluginIDs(PluginFactoryArray& ids);
}  // namespace Plugin

}  // namespace OFX
