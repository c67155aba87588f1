/*
 * Offers the strength of the film treatment as a single setting and copies it into output.opacity
 * before a render, with full strength as the fallback.
 */
#include "ofx/contexts/output_context.h"

#include <tuple>

#include "ofx/contexts/profile_params.h"

namespace velotone::ofx {

namespace {

using enum ProfileRole;

// clang-format off
const std::tuple output_params{
    SettingParam{"outputImpact", "Total Impact", "Apply global film impact correction", custom_only, 1.0,
                 [](auto& r) -> auto& { return r.opacity; }},
};
// clang-format on

}  // namespace

OutputContext::OutputContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                             OFX::ImageEffect* effect)
    : EffectContext(tool_mask, second_mask, user, effect) {
    bind_params<output_params>(*this, params_);
}

void OutputContext::define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) {
    OFX::PageParamDescriptor* page = define_page_param(desc, "outputGroup", "Output", "Output Group");
    define_params<output_params>(desc, page, default_state().output);
}

State OutputContext::update_state(State state, const OFX::RenderArguments& args) {
    // Full impact unless the host has the parameter.
    state.output.opacity.value = state.output.opacity.max;
    // Has to follow the assignment of the maximum: a present parameter overwrites it, while a
    // missing one leaves the field alone. In the opposite order every render would run at full
    // impact.
    params_.write(state.output, args.time);
    return state;
}

}  // namespace velotone::ofx
