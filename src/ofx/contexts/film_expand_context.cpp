/*
 * Offers the black and white points, a colour mode and a switch to the host and writes them to
 * expand at render time, with one table behind both the definition and the binding, so that an
 * entry added there reaches the host and the record together.
 */
#include "ofx/contexts/film_expand_context.h"

#include <tuple>

#include "ofx/contexts/profile_params.h"
#include "states/tool_mask.h"

namespace velotone::ofx {

namespace {

using enum ProfileRole;

// clang-format off
const std::tuple film_expand_params{
    SettingParam{"blackPoint", "Black Point", "Apply black point correction", custom_only, 1.0,
                 [](auto& r) -> auto& { return r.blacks; }},
    SettingParam{"whitePoint", "White Point", "Apply white point correction", custom_only, 1.0,
                 [](auto& r) -> auto& { return r.whites; }},
    FixedChoiceParam{"colorMode", "Color Mode", "Choose Expanding Color Mode", custom_only, expand_color_modes,
                     [](auto& r) -> auto& { return r.value.mode; }, Absent::zero},
    enable_switch("expandEnabled", ReadAt::render_time),
};
// clang-format on

}  // namespace

FilmExpandContext::FilmExpandContext(uint32_t tool_mask, uint32_t second_mask,
                                     const std::shared_ptr<platform::User>& user, OFX::ImageEffect* effect)
    : EffectContext(tool_mask, second_mask, user, effect) {
    bind_params<film_expand_params>(*this, params_);
}

void FilmExpandContext::define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) {
    states::Expand defaults = default_state().expand;
    // The film_expand bit in the second mask turns the default on; without it the default state
    // decides.
    defaults.enabled = defaults.enabled || (second_mask() & tool_bits::film_expand) != 0;
    OFX::PageParamDescriptor* page = define_page_param(desc, "blurGroup", "Expand", "Expand");
    EffectContext::define(desc, context);
    define_params<film_expand_params>(desc, page, defaults);
}

State FilmExpandContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    params_.switch_off(state.expand);
    return state;
}

State FilmExpandContext::update_state(State state, const OFX::RenderArguments& args) {
    params_.write(state.expand, args.time);
    // No parameter carries the impact, so it is set here, over whatever the incoming state held.
    state.expand.value.impact = 1.0f;
    return state;
}

}  // namespace velotone::ofx
