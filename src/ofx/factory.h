#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "ofx/context_table.h"
#include "ofx/identity.h"
#include "ofx/support/plugin_factory.h"

namespace velotone::platform {
class User;
}

namespace velotone::ofx::VelotoneMarrowgateMonitorMetal_arm64_x86_64::v7 {

// The plug-in's face towards the host: its identity and tool mask, one
// describe-side context per tool the mask selects, and the one user object
// of the process, which every instance and context shares. Its actions
// (construction, load, unload, describe, describe-in-context and instance
// creation) run one at a time under a process-wide mutex; instance
// destruction only counts.
class Factory : public OFX::PluginFactoryHelper<Factory> {
public:
    Factory(const std::string& identifier, const std::string& label, const std::string& description,
            const std::string& version, uint32_t tool_mask, uint32_t second_mask,
            const ContextCatalog& catalog = built_contexts());

    // Accepts only the host whose name, lower-cased and cut (or padded with
    // NULs) to eleven characters, reads "marrowgater", and then sets the host
    // settings; any other host gets OFX::Exception::HostInadequate
    // "Invalid host".
    void load() override;
    void unload() override;
    void describe(OFX::ImageEffectDescriptor& desc) override;
    void describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override;
    OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum context) override;
    void destroyInstance(OFX::ImageEffect* instance) override;

    int instance_count() const { return instance_count_.load(); }
    // The describe-side contexts, by Tool.
    const ContextSlots& contexts() const { return contexts_; }

private:
    std::string identifier_;
    std::string label_;
    std::string description_;
    std::string version_;
    uint32_t tool_mask_;
    uint32_t second_mask_;
    std::shared_ptr<platform::User> user_;
    ContextSlots contexts_;
    std::atomic<int> instance_count_{0};
    ContextCatalog catalog_;
};

}  // namespace velotone::ofx::VelotoneMarrowgateMonitorMetal_arm64_x86_64::v7

namespace velotone::ofx {

// What OFX::Plugin::getPluginIDs does: makes the one factory of `identity`
// and appends it to `ids`. A failure is only logged, and the host then sees
// no plug-in. The factory lives until the binary is unloaded.
void append_factory(OFX::PluginFactoryArray& ids, const Identity& identity,
                    const ContextCatalog& catalog = built_contexts());

}  // namespace velotone::ofx
