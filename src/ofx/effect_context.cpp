/*
 * Gives tool contexts a neutral behaviour to inherit: nothing is defined, a State comes back as it
 * went in and no render is refused. Contexts also share one constant State of defaults from here.
 */
#include "ofx/effect_context.h"

namespace velotone::ofx {

const State& default_state() {
    static const State defaults;
    return defaults;
}

EffectContext::EffectContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                             OFX::ImageEffect* effect)
    : effect_(effect), tool_mask_(tool_mask), second_mask_(second_mask), user_(user) {}

EffectContext::~EffectContext() = default;

void EffectContext::define(OFX::ImageEffectDescriptor&, OFX::ContextEnum) {}

State EffectContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) { return state; }

State EffectContext::changed_param(State state, const OFX::InstanceChangedArgs&, const std::string&) { return state; }

State EffectContext::refresh_profiles(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    return state;
}

State EffectContext::update_state(State state, const OFX::RenderArguments&) { return state; }

std::string EffectContext::render_refusal() const { return {}; }

// The qualifier picks the free function; without it this member would call itself without end.
const State& EffectContext::default_state() const { return ofx::default_state(); }

}  // namespace velotone::ofx
