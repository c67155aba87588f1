#include "ofx/contexts/color_checker_context.h"

#include "ofx/contexts/builtin_choices.h"
#include "ofx/contexts/choice_position.h"
#include "ofx/param_definitions.h"

namespace velotone::ofx {

namespace {

constexpr const char* chart_name = "cc_Selector";
constexpr const char* enabled_name = "cc_Enabled";

}  // namespace

ColorCheckerContext::ColorCheckerContext(uint32_t tool_mask, uint32_t second_mask,
                                         const std::shared_ptr<platform::User>& user, OFX::ImageEffect* effect)
    : EffectContext(tool_mask, second_mask, user, effect),
      chart_(fetch_param<OFX::ChoiceParam>(chart_name)),
      enabled_(fetch_param<OFX::BooleanParam>(enabled_name)) {}

void ColorCheckerContext::define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) {
    OFX::PageParamDescriptor* page =
        define_page_param(desc, "cc_Group", "Color Checker Generator", "Color Checker Group");
    OFX::ChoiceParamDescriptor* chart = define_choice_param(desc, chart_name, "CC Type", "CC Type", page, nullptr);
    chart->setAnimates(false);
    for (const char* option : chart_choice_options) chart->appendOption(option, option);
    define_switch_param(desc, enabled_name, "Enabled", page, default_state().color_checker.enabled);
}

State ColorCheckerContext::update_state(State state, const OFX::RenderArguments& args) {
    const int index = chart_ ? chart_->getValueAtTime(args.time) : 0;
    state.color_checker.chart = int32_t(choice_position(index, chart_choice_options.size()));
    if (enabled_) state.color_checker.enabled = enabled_->getValue();
    return state;
}

}  // namespace velotone::ofx
