#include "ofx/contexts/film_breath_context.h"

#include "ofx/contexts/setting_params.h"
#include "states/tool_mask.h"

namespace velotone::ofx {

namespace {

constexpr const char* selector_name = "filmBreathProfileSelector";
constexpr const char* enabled_name = "filmBreathEnabled";
// The longest breath, whatever the record's length.
constexpr int longest_period = 120;

constexpr ProfileLogTexts log_texts{
    "FilmBreath::selector: No profile repo found: %s",
    "FilmBreath::selector: No profile repo found: %s",
    "FilmBreath::update_state: No profile found with id: %s",
    "FilmBreath::selector: No profile repo found: %s",
};

}  // namespace

FilmBreathContext::FilmBreathContext(uint32_t tool_mask, uint32_t second_mask,
                                     const std::shared_ptr<platform::User>& user, OFX::ImageEffect* effect)
    : EffectContext(tool_mask, second_mask, user, effect), selection_(log_texts) {
    using enum ProfileRole;
    auto& s = selection_;
    enabled_ = fetch_param<OFX::BooleanParam>(enabled_name);
    s.bind(fetch_param<OFX::IntParam>("filmBreathPeriod"), custom, [](auto& r) -> auto& { return r.period; });
    s.bind(fetch_param<OFX::DoubleParam>("filmBreathExposure"), custom,
           [](auto& r) -> auto& { return r.exposure.impact.value; });
    s.bind(fetch_param<OFX::DoubleParam>("filmBreathContrast"), custom,
           [](auto& r) -> auto& { return r.contrast.impact.value; });
    s.bind(fetch_param<OFX::DoubleParam>("filmBreathColor"), custom,
           [](auto& r) -> auto& { return r.color.impact.value; });
    s.bind(fetch_param<OFX::DoubleParam>("filmBreathImpact"), strength,
           [](auto& r) -> auto& { return r.impact.value; });
    s.set_selector(fetch_param<OFX::StrChoiceParam>(selector_name));
    s.update_selectors();
    s.update_custom_visibility();
}

void FilmBreathContext::define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) {
    const states::FilmBreath& breath = default_state().film_breath;
    OFX::PageParamDescriptor* page = define_page_param(desc, "filmBreath", "Film Breath", "Film Breath");
    EffectContext::define(desc, context);

    define_str_choice_param(desc, selector_name, "Profile", "Choose Film Breath profile", page, nullptr);
    define_int_param(desc, "filmBreathPeriod", "Period", "Breath Duration In Frames", page, nullptr, breath.period, 1,
                     longest_period, true);
    define_setting_param(desc, "filmBreathExposure", "Exposure", "Exposure Breath", page, breath.exposure.impact, 1.0);
    define_setting_param(desc, "filmBreathContrast", "Tonal Contrast", "Tonal Contrast Breath", page,
                         breath.contrast.impact, 1.0);
    define_setting_param(desc, "filmBreathColor", "Color", "Color Breath", page, breath.color.impact, 1.0);
    define_setting_param(desc, "filmBreathImpact", "Impact", "Total Impact Breath", page, breath.impact, 1.0);
    define_switch_param(desc, enabled_name, "Enabled", page,
                        breath.enabled || (second_mask() & tool_bits::film_breath) != 0);
}

State FilmBreathContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    if (enabled_) enabled_->setValue(false);
    state.film_breath.enabled = false;
    return state;
}

State FilmBreathContext::changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) {
    if (args.reason == OFX::eChangeUserEdit) selection_.changed(name);
    return state;
}

State FilmBreathContext::update_state(State state, const OFX::RenderArguments& args) {
    states::FilmBreath& breath = state.film_breath;
    selection_.write(breath, args.time);
    breath.enabled = enabled_ && enabled_->getValue();
    return state;
}

}  // namespace velotone::ofx
