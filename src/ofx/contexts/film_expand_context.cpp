#include "ofx/contexts/film_expand_context.h"

#include "ofx/contexts/fixed_choices.h"
#include "ofx/contexts/setting_params.h"
#include "states/tool_mask.h"

namespace velotone::ofx {

namespace {

constexpr const char* enabled_name = "expandEnabled";
constexpr const char* black_point_name = "blackPoint";
constexpr const char* white_point_name = "whitePoint";
constexpr const char* color_mode_name = "colorMode";

}  // namespace

FilmExpandContext::FilmExpandContext(uint32_t tool_mask, uint32_t second_mask,
                                     const std::shared_ptr<platform::User>& user, OFX::ImageEffect* effect)
    : EffectContext(tool_mask, second_mask, user, effect),
      enabled_(fetch_param<OFX::BooleanParam>(enabled_name)),
      black_point_(fetch_param<OFX::DoubleParam>(black_point_name)),
      white_point_(fetch_param<OFX::DoubleParam>(white_point_name)),
      color_mode_(fetch_param<OFX::ChoiceParam>(color_mode_name)) {}

void FilmExpandContext::define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) {
    const states::Expand& expand = default_state().expand;
    OFX::PageParamDescriptor* page = define_page_param(desc, "blurGroup", "Expand", "Expand");
    EffectContext::define(desc, context);

    define_setting_param(desc, black_point_name, "Black Point", "Apply black point correction", page, expand.blacks,
                         1.0);
    define_setting_param(desc, white_point_name, "White Point", "Apply white point correction", page, expand.whites,
                         1.0);
    OFX::ChoiceParamDescriptor* mode =
        define_choice_param(desc, color_mode_name, "Color Mode", "Choose Expanding Color Mode", page, nullptr);
    mode->setAnimates(false);
    append_fixed_options(*mode, expand_color_modes);
    define_switch_param(desc, enabled_name, "Enabled", page,
                        expand.enabled || (second_mask() & tool_bits::film_expand) != 0);
}

State FilmExpandContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    if (enabled_) enabled_->setValue(false);
    state.expand.enabled = false;
    return state;
}

State FilmExpandContext::update_state(State state, const OFX::RenderArguments& args) {
    states::Expand& expand = state.expand;
    const double t = args.time;
    if (black_point_) expand.blacks.value = float(black_point_->getValueAtTime(t));
    if (white_point_) expand.whites.value = float(white_point_->getValueAtTime(t));
    if (enabled_) expand.enabled = enabled_->getValueAtTime(t);
    expand.value.mode = fixed_choice_value(color_mode_, expand_color_modes);
    expand.value.impact = 1.0f;
    return state;
}

}  // namespace velotone::ofx
