#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ofx/contexts/profile_selection.h"
#include "ofx/effect_context.h"

namespace velotone::ofx {

// Halation, the red glow of film around bright light: the halation profiles
// of the bundle beside the tool's own settings on the page "halationGroup",
// written to halation_options. "Amplify" stays in the user's hand over a
// chosen profile; the two exposure limits are kept in order.
class HalationContext : public EffectContext {
public:
    // `blue_compensation_hidden`: the identity offers no blue compensation
    // (its tool mask lacks 0x400); the slider is then hidden and not read.
    HalationContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                    OFX::ImageEffect* effect, bool blue_compensation_hidden);

    void define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override;
    State disable(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
    State changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
    State update_state(State state, const OFX::RenderArguments& args) override;

private:
    bool blue_compensation_hidden_;
    ProfileSelection<states::Halation> selection_;
    OFX::DoubleParam* low_ = nullptr;
    OFX::DoubleParam* high_ = nullptr;
    OFX::BooleanParam* mask_mode_ = nullptr;
    OFX::BooleanParam* enabled_ = nullptr;
};

}  // namespace velotone::ofx
