/*
 * Drives the chart choice and the enable switch from one table: define() creates the parameters
 * with the default record's values, the constructor binds them, and update_state() copies the
 * bound values into the colour-checker record for a render.
 */
#include "ofx/contexts/color_checker_context.h"

#include <tuple>

#include "ofx/contexts/builtin_choices.h"
#include "ofx/contexts/profile_params.h"

namespace velotone::ofx {

namespace {

using enum ProfileRole;

// clang-format off
const std::tuple color_checker_params{
    ListedChoiceParam{"cc_Selector", "CC Type", "CC Type", custom_only, chart_choice_options, nullptr,
                      [](auto& r) -> auto& { return r.chart; }},
    SwitchParam{.name = "cc_Enabled",
                .label = "Enabled",
                .role = custom_only,
                .field = [](auto& r) -> auto& { return r.enabled; },
                .when = ReadAt::current_value},
};
// clang-format on

}  // namespace

ColorCheckerContext::ColorCheckerContext(uint32_t tool_mask, uint32_t second_mask,
                                         const std::shared_ptr<platform::User>& user, OFX::ImageEffect* effect)
    : EffectContext(tool_mask, second_mask, user, effect) {
    // Binding comes before the first update_state(), which has no other source for the values it
    // writes.
    bind_params<color_checker_params>(*this, params_);
}

void ColorCheckerContext::define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) {
    OFX::PageParamDescriptor* page =
        define_page_param(desc, "cc_Group", "Color Checker Generator", "Color Checker Group");
    define_params<color_checker_params>(desc, page, default_state().color_checker);
}

State ColorCheckerContext::update_state(State state, const OFX::RenderArguments& args) {
    // Writes into this call's own copy of the State; the caller sees the result through the
    // returned value.
    params_.write(state.color_checker, args.time);
    return state;
}

}  // namespace velotone::ofx
