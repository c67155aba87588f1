#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ofx/contexts/profile_selection.h"
#include "ofx/effect_context.h"

namespace velotone::ofx {

// Film breath, the frame-to-frame flicker of exposure, contrast and colour:
// the film breath profiles of the bundle beside the tool's own settings on
// the page "filmBreath", written to film_breath for the instance's time
// curves. "Impact" stays in the user's hand over a chosen profile.
class FilmBreathContext : public EffectContext {
public:
    FilmBreathContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                      OFX::ImageEffect* effect);

    void define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override;
    State disable(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
    State changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
    State update_state(State state, const OFX::RenderArguments& args) override;

private:
    ProfileSelection<states::FilmBreath> selection_;
    OFX::BooleanParam* enabled_ = nullptr;
};

}  // namespace velotone::ofx
