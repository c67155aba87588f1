#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ofx/contexts/param_bindings.h"
#include "ofx/effect_context.h"

namespace velotone::ofx {

// The vignette tool: exposure towards the picture's edges around a movable
// centre, with size, feather and aspect ratio, a mask view and an enable
// switch, on the page "vignetteGroup", written to vignette_options.
class VignetteContext : public EffectContext {
public:
    VignetteContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                    OFX::ImageEffect* effect);

    void define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override;
    // The vignette off, switch and State; its settings stay.
    State disable(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
    // The switches by their current values, the rest at the render time.
    // The centre is turned with the picture when an enabled overscan runs
    // the film horizontally.
    State update_state(State state, const OFX::RenderArguments& args) override;

private:
    ParamBindings<states::Vignette> params_;
    OFX::Double2DParam* position_;
};

}  // namespace velotone::ofx
