#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ofx/contexts/param_bindings.h"
#include "ofx/effect_context.h"

namespace velotone::ofx {

// The LUT export tool: the LUT size, a switch that leaves the input
// transform out of the LUT, and the button that starts the LUT generator
// (answered by the instance), on the page "exportGroup". Writes
// export_options.options.resolution and export_options.enabled.camera_profile;
// none of its parameters starts a render by itself.
class ExportContext : public EffectContext {
public:
    ExportContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                  OFX::ImageEffect* effect);

    void define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override;
    State update_state(State state, const OFX::RenderArguments& args) override;

private:
    ParamBindings<states::Export> params_;
};

}  // namespace velotone::ofx
