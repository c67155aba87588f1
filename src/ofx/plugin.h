#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ofx/interaction.h"

namespace velotone::ofx::VelotoneMarrowgateMonitorMetal_arm64_x86_64::v7 {

// The plug-in instance the factory creates: the interaction object plus the
// render. A render that cannot make its picture posts an error message
// (a wrong output format, or a profile whose catalogue is busy, included)
// and returns the failed status to the host, or the memory status for a
// memory failure.
class Plugin : public Interaction {
public:
    Plugin(OfxImageEffectHandle handle, std::shared_ptr<platform::User> user, uint32_t tool_mask, uint32_t second_mask,
           const std::string& label, const ContextCatalog& catalog);
    ~Plugin() override;

    void render(const OFX::RenderArguments& args) override;
};

}  // namespace velotone::ofx::VelotoneMarrowgateMonitorMetal_arm64_x86_64::v7
