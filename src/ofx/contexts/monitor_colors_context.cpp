/*
 * Ties two monitoring switches to the false-colour and clipping flags of the output record and
 * stops a user from having both on. One parameter table serves definition, binding, disabling and
 * the write before a render. A user's edit changes only the sibling switch; the State takes both
 * flags from the switches in update_state.
 */
#include "ofx/contexts/monitor_colors_context.h"

#include <tuple>

#include "ofx/contexts/profile_params.h"

namespace velotone::ofx {

namespace {

constexpr const char* false_colors_name = "falseColorEnabled";
constexpr const char* clipping_name = "clippingColorsEnabled";

using enum ProfileRole;

// clang-format off
const std::tuple monitor_colors_params{
    SwitchParam{.name = false_colors_name,
                .label = "False Color IRE, 16 zones",
                .role = custom_only,
                .field = [](auto& r) -> auto& { return r.false_colors.enabled; },
                .when = ReadAt::current_value,
                .long_label = "Check False Colors",
                .switched_off = true},
    SwitchParam{.name = clipping_name,
                .label = "Clipping Indication",
                .role = custom_only,
                .field = [](auto& r) -> auto& { return r.clipping_colors.enabled; },
                .when = ReadAt::current_value,
                .switched_off = true},
};
// clang-format on

void switch_off(OFX::BooleanParam* param) {
    // Written only when it is on, so a switch that is already off causes no parameter change in
    // the host.
    if (param && param->getValue()) param->setValue(false);
}

}  // namespace

MonitorColorsContext::MonitorColorsContext(uint32_t tool_mask, uint32_t second_mask,
                                           const std::shared_ptr<platform::User>& user, OFX::ImageEffect* effect)
    : EffectContext(tool_mask, second_mask, user, effect),
      false_colors_(fetch_param<OFX::BooleanParam>(false_colors_name)),
      clipping_(fetch_param<OFX::BooleanParam>(clipping_name)) {
    bind_params<monitor_colors_params>(*this, params_);
}

void MonitorColorsContext::define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) {
    OFX::PageParamDescriptor* page = define_page_param(desc, "falseColorGroup", "Monitor", "Monitor Group");
    define_params<monitor_colors_params>(desc, page, default_state().output);
}

State MonitorColorsContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    params_.switch_off(state.output);
    return state;
}

// Whatever the edited switch's new value, the other one goes off.
State MonitorColorsContext::changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) {
    // The setValue on the sibling switch comes back here as a plugin edit. Without this check,
    // turning clipping on would clear false colours, and that change would in turn clear clipping
    // again.
    if (args.reason != OFX::eChangeUserEdit) return state;
    if (name == false_colors_name && false_colors_) switch_off(clipping_);
    if (name == clipping_name && clipping_) switch_off(false_colors_);
    return state;
}

State MonitorColorsContext::update_state(State state, const OFX::RenderArguments& args) {
    // Both rows read the current value, so args.time does not affect what is written here.
    params_.write(state.output, args.time);
    return state;
}

}  // namespace velotone::ofx
