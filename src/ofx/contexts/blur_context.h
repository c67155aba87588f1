#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ofx/contexts/param_bindings.h"
#include "ofx/effect_context.h"

namespace velotone::ofx {

// The blur tool: one radius per colour channel, a gang switch that keeps the
// three equal, an enable switch and a "Legacy" switch, on the page
// "blurGroup", written to the State's blur record (which is never saved).
// "Disable All Tools" leaves it alone.
class BlurContext : public EffectContext {
public:
    BlurContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                OFX::ImageEffect* effect);

    void define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override;
    // With gang on, a user edit of one radius sets the other two to it.
    // Turning gang on does not equalise them by itself.
    State changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
    // The switches by their current values, the radii at the render time.
    State update_state(State state, const OFX::RenderArguments& args) override;

private:
    ParamBindings<states::Blur> params_;
    OFX::BooleanParam* gang_;
    OFX::DoubleParam* red_;
    OFX::DoubleParam* green_;
    OFX::DoubleParam* blue_;
};

}  // namespace velotone::ofx
