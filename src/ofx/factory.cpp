/*
 * Presents the plug-in to the host and makes its instances. append_factory builds a factory, whose
 * constructor creates the shared user object and the contexts that later define the parameters.
 * load then accepts or refuses the host, describe sets the fixed properties, describeInContext
 * adds clips and parameters, and createInstance hands each instance the same user, masks and
 * catalogue. One process-wide mutex keeps these steps apart, even between factories. The contexts
 * held here have no effect, so they can define parameters but not fetch them.
 */
#include "ofx/factory.h"

#include <cctype>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "base/log.h"
#include "ofx/effect_context.h"
#include "ofx/param_definitions.h"
#include "ofx/plugin.h"
#include "ofx/support/exceptions.h"
#include "ofx/support/host_suites.h"
#include "ofx/support/image_effect_descriptor.h"
#include "states/bundle_paths.h"
#include "states/host_settings.h"
#include "user/user.h"

namespace velotone::ofx::VelotoneMarrowgateMonitorMetal_arm64_x86_64::v7 {

namespace {

// The film and print catalogues and the camera catalogue are opened
// read-only; the preferences file is writable.
constexpr uint32_t user_flags =
    platform::user_flags::read_only_film_catalogues | platform::user_flags::read_only_camera_catalogue;

// The length of this name is also the length host_key cuts or pads to, so changing the name
// changes how much of a host's name is compared.
const std::string accepted_host("marrowgater", 11);

// A static inside a function is made on first use, so the lock is there even if a factory is built
// while other globals are still being initialised.
std::mutex& factory_mutex() {
    static std::mutex mutex;
    return mutex;
}

// The host name as the load step compares it: lower-cased, cut or padded
// with NULs to eleven characters.
std::string host_key(std::string name) {
    // std::tolower is undefined for negative values other than EOF, which a plain char can hold
    // for bytes above 127; hence the cast.
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    // "Marrowgater 2" is cut to "marrowgater" and matches, while "Marrow" gets five NULs appended
    // and does not.
    name.resize(accepted_host.size(), '\0');
    return name;
}

// These settings belong to the process and not to one factory, so load calls this only once the
// host's name has been accepted.
void set_host_settings() {
    HostSettings::set_host_mode(4);
    HostSettings::set_camera_input_enabled(false);
    HostSettings::set_overlay_type(1000);
    log("Factory::load set overlay type: %i", HostSettings::overlay_type());
    HostSettings::set_overlay_variant(1000);
    HostSettings::set_extended_input_spaces(true);
}

// Source and output go through the same calls, so both are RGBA, delivered without tiles and read
// only at the current time.
void define_image_clip(OFX::ImageEffectDescriptor& desc, const char* name) {
    OFX::ClipDescriptor* clip = desc.defineClip(name);
    clip->addSupportedComponent(OFX::ePixelComponentRGBA);
    clip->setTemporalClipAccess(false);
    clip->setSupportsTiles(false);
    clip->setIsMask(false);
}

}  // namespace

Factory::Factory(const std::string& identifier, const std::string& label, const std::string& description,
                 const std::string& version, uint32_t tool_mask, uint32_t second_mask, const ContextCatalog& catalog)
    : OFX::PluginFactoryHelper<Factory>(identifier, version_major, version_minor),
      identifier_(identifier),
      label_(label),
      description_(description),
      version_(version),
      tool_mask_(tool_mask),
      second_mask_(second_mask),
      catalog_(catalog) {
    std::lock_guard lock(factory_mutex());
    log("Factory: %s, id: %s", label_.c_str(), identifier_.c_str());
    user_ = std::make_shared<platform::User>(identifier_, user_flags);
    // The user is made first because the contexts receive it. The null effect puts them on the
    // describe side. catalog_ is the last member declared, yet it is ready here, since all members
    // are initialised before the constructor's body runs.
    contexts_ = make_contexts(catalog_, ContextArguments{tool_mask_, second_mask_, user_, nullptr}, factory_order);
    log("Factory: created, %p", static_cast<void*>(this));
}

void Factory::load() {
    std::lock_guard lock(factory_mutex());
    log("Factory::load loading ... ");
    log("Factory::load getImageEffectHostDescription... ");
    const OFX::ImageEffectHostDescription* host = OFX::getImageEffectHostDescription();
    // A missing host description counts as an empty name, which becomes eleven NULs and is refused
    // below.
    const std::string key = host_key(host ? host->hostName : std::string());
    log("Factory::load host: %s", key.c_str());
    // Throws before any host setting is touched, and the lock guard releases the mutex on the way
    // out.
    if (key != accepted_host) throw OFX::Exception::HostInadequate("Invalid host");
    set_host_settings();
    log("Factory::load loaded %p", static_cast<void*>(this));
}

void Factory::unload() {
    std::lock_guard lock(factory_mutex());
    log("Factory::unload %s unloading...", identifier_.c_str());
    log("Factory::unload %s unloaded, %p.", identifier_.c_str(), static_cast<void*>(this));
}

void Factory::describe(OFX::ImageEffectDescriptor& desc) {
    std::lock_guard lock(factory_mutex());
    log("Factory::describe: version: %d / db version: %d, version label: %s", version_major, version_build,
        identifier_.c_str());
    desc.setVersion(version_major, version_minor, version_micro, version_build, identifier_);
    const std::string title = versioned_label(label_);
    desc.setLabels(title, title, title);
    log("Factory::describe: plugin name: %s, title: %s", identifier_.c_str(), title.c_str());
    desc.setPluginGrouping("Film Emulation");
    desc.setPluginDescription(description_);
    desc.addSupportedContext(OFX::eContextFilter);
    desc.addSupportedContext(OFX::eContextGeneral);
    desc.addSupportedBitDepth(OFX::eBitDepthFloat);
    desc.setSingleInstance(false);
    desc.setHostFrameThreading(true);
    desc.setTemporalClipAccess(false);
    desc.setFieldRenderTwiceAlways(false);
    desc.setSupportsMultipleClipPARs(false);
    desc.setSupportsMultiResolution(false);
    desc.setSupportsTiles(false);
    // Tells the host that different instances may render at the same time, but one instance only
    // one render at a time. What instances share, such as the user object, can therefore be
    // reached from several threads.
    desc.setRenderThreadSafety(OFX::eRenderInstanceSafe);
    desc.setSupportsMetalRender(true);
    desc.setNoSpatialAwareness(false);
    log("Factory::describe: done, %p", static_cast<void*>(this));
}

void Factory::describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) {
    std::lock_guard lock(factory_mutex());
    log("Factory::describeInContext... ");
    // Every tool lists its choices by their texts.
    if (!OFX::getImageEffectHostDescription()->supportsStrChoice)
        throw OFX::Exception::HostInadequate(
            "The host does not support string choice parameters (kOfxParamHostPropSupportsStrChoice, OpenFX 1.5)");
    define_image_clip(desc, kOfxImageEffectSimpleSourceClipName);
    define_image_clip(desc, kOfxImageEffectOutputClipName);
    // Slots are indexed by Tool, but panel_order decides the sequence in which the tools define
    // their parameters. An empty slot is skipped.
    for (const Tool tool : panel_order) {
        if (const auto& tool_context = contexts_[std::size_t(tool)]) tool_context->define(desc, context);
    }

    OFX::PageParamDescriptor* page = desc.definePageParam("propertiesGroup");
    page->setHint("Options");
    page->setLabels("Options", "Options", "Velotone Common Options");

    OFX::StrChoiceParamDescriptor* precision =
        define_str_choice_param(desc, "precisionComputation", "Quality", "Choose Precision Computation", page, nullptr);
    // The first text is the key that setDefault uses below, the second is what the user reads. The
    // key "normal" is thus shown as "High - slow" and "half" as "Normal - fast".
    precision->appendOption("half", "Normal - fast");
    precision->appendOption("normal", "High - slow");
    // Half precision is the default only if the mask has the Input tool and the default State asks
    // for it; otherwise the default is "normal".
    const bool half = has_tool(tool_mask_, Tool::Input) && default_state().input.precision_half;
    precision->setDefault(half ? "half" : "normal");

    OFX::PushButtonParamDescriptor* disable_all = desc.definePushButtonParam("allDisableButton");
    disable_all->setLabels("Disable All Tools", "Disable All Tools", "Disable All Tools");
    disable_all->setIsSecret(false);
    page->addChild(*disable_all);

    OFX::BooleanParamDescriptor* hidden = desc.defineBooleanParam("x2es4f5da1dff235dd12ssd");
    hidden->setDefault(false);
    hidden->setLabels("-", "-", "-");
    hidden->setEvaluateOnChange(true);
    hidden->setIsSecret(true);
    page->addChild(*hidden);
    log("Factory::describeInContext... done, %p", static_cast<void*>(this));
}

OFX::ImageEffect* Factory::createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) {
    std::lock_guard lock(factory_mutex());
    auto* instance = new Plugin(handle, user_, tool_mask_, second_mask_, label_, catalog_);
    // Counted after construction, so a Plugin constructor that throws leaves the count unchanged.
    // The factory keeps no pointer to the instance.
    const int count = ++instance_count_;
    log("Factory::createInstance %p, count %d", static_cast<void*>(instance), count);
    return instance;
}

// Runs without the factory mutex, which is why the count is atomic. The object itself is not
// deleted here.
void Factory::destroyInstance(OFX::ImageEffect* instance) {
    const int count = --instance_count_;
    log("Factory::destroyInstance %p, count %d", static_cast<void*>(instance), count);
}

}  // namespace velotone::ofx::VelotoneMarrowgateMonitorMetal_arm64_x86_64::v7

namespace velotone::ofx {

void append_factory(OFX::PluginFactoryArray& ids, const Identity& identity, const ContextCatalog& catalog) {
    using VelotoneMarrowgateMonitorMetal_arm64_x86_64::v7::Factory;
    // The factories of the binary, released when it is unloaded.
    static std::vector<std::unique_ptr<Factory>> factories;
    // The handlers go from narrow to wide: std::system_error derives from std::runtime_error, and
    // that from std::exception. A wider handler placed earlier would catch the narrower errors and
    // log them under the wrong text.
    try {
        auto factory = std::make_unique<Factory>(identity.identifier, identity.label, identity.description,
                                                 identity.version, identity.tool_mask, identity.second_mask, catalog);
        log(" **** OFX::Plugin::getPluginIDs = %s", factory->getID().c_str());
        log(" **** OFX::Plugin lib path = %s", metal_library_path().c_str());
        // The vector takes ownership before the host's list gets the bare pointer. That pointer
        // stays valid when the vector grows, because only the unique_ptrs move and not the
        // factories.
        factories.push_back(std::move(factory));
        ids.push_back(factories.back().get());
    } catch (const std::system_error& error) {
        log(" **** OFX::Plugin::getPluginIDs system error: %s", error.what());
    } catch (const std::bad_alloc& error) {
        log(" **** OFX::Plugin::getPluginIDs alloc error: %s", error.what());
    } catch (const std::runtime_error& error) {
        log(" **** OFX::Plugin::getPluginIDs runtime error: %s", error.what());
    } catch (const std::exception& error) {
        log(" **** OFX::Plugin::getPluginIDs exception: %s", error.what());
    } catch (...) {
        log(" **** OFX::Plugin::getPluginIDs unknown error");
    }
}

}  // namespace velotone::ofx
