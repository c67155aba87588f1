#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ofx/contexts/param_bindings.h"
#include "ofx/effect_context.h"

namespace velotone::ofx {

// The monitoring tool: false colours (sixteen IRE zones) and clipping
// indication laid over the frame by the post chain. Two switches on the page
// "falseColorGroup"; a user edit of either switches the other off, so that
// the user sees one aid at a time. Values the host sets by other means may
// leave both on, and then both reach the State.
class MonitorColorsContext : public EffectContext {
public:
    MonitorColorsContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                         OFX::ImageEffect* effect);

    void define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override;
    // Both aids off, switches and State.
    State disable(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
    State changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
    // output.false_colors.enabled and output.clipping_colors.enabled from the
    // switches' current values.
    State update_state(State state, const OFX::RenderArguments& args) override;

private:
    ParamBindings<states::Output> params_;
    OFX::BooleanParam* false_colors_;
    OFX::BooleanParam* clipping_;
};

}  // namespace velotone::ofx
