#include "ofx/contexts/monitor_colors_context.h"

#include "ofx/param_definitions.h"

namespace velotone::ofx {

namespace {

constexpr const char* false_colors_name = "falseColorEnabled";
constexpr const char* clipping_name = "clippingColorsEnabled";

void switch_off(OFX::BooleanParam* param) {
    if (param && param->getValue()) param->setValue(false);
}

}  // namespace

MonitorColorsContext::MonitorColorsContext(uint32_t tool_mask, uint32_t second_mask,
                                           const std::shared_ptr<platform::User>& user, OFX::ImageEffect* effect)
    : EffectContext(tool_mask, second_mask, user, effect),
      false_colors_(fetch_param<OFX::BooleanParam>(false_colors_name)),
      clipping_(fetch_param<OFX::BooleanParam>(clipping_name)) {}

void MonitorColorsContext::define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) {
    OFX::PageParamDescriptor* page = define_page_param(desc, "falseColorGroup", "Monitor", "Monitor Group");
    define_switch_param(desc, false_colors_name, "False Color IRE, 16 zones", page, false)
        ->setLabels("False Color IRE, 16 zones", "Check False Colors", "Check False Colors");
    define_switch_param(desc, clipping_name, "Clipping Indication", page, false);
}

State MonitorColorsContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    if (clipping_) clipping_->setValue(false);
    if (false_colors_) false_colors_->setValue(false);
    state.output.false_colors.enabled = false;
    state.output.clipping_colors.enabled = false;
    return state;
}

// Whatever the edited switch's new value, the other one goes off.
State MonitorColorsContext::changed_param(State state, const OFX::InstanceChangedArgs& args,
                                          const std::string& name) {
    if (args.reason != OFX::eChangeUserEdit) return state;
    if (name == false_colors_name && false_colors_) switch_off(clipping_);
    if (name == clipping_name && clipping_) switch_off(false_colors_);
    return state;
}

State MonitorColorsContext::update_state(State state, const OFX::RenderArguments&) {
    if (false_colors_) state.output.false_colors.enabled = false_colors_->getValue();
    if (clipping_) state.output.clipping_colors.enabled = clipping_->getValue();
    return state;
}

}  // namespace velotone::ofx
