#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ofx/contexts/param_bindings.h"
#include "ofx/effect_context.h"

namespace velotone::ofx {

// Film expand: the picture stretched between a black and a white point, in
// one of two colour modes, written to expand. Its page is named "blurGroup",
// the name projects store; an identity with the blur tool shows both tools'
// parameters on that one page.
class FilmExpandContext : public EffectContext {
public:
    FilmExpandContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                      OFX::ImageEffect* effect);

    void define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override;
    State disable(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
    // The points and the switch at the render time, the mode by its current
    // option; the impact is always 1.
    State update_state(State state, const OFX::RenderArguments& args) override;

private:
    ParamBindings<states::Expand> params_;
};

}  // namespace velotone::ofx
