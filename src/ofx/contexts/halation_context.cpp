#include "ofx/contexts/halation_context.h"

#include "ofx/contexts/mask_view_switch.h"
#include "ofx/contexts/setting_params.h"
#include "states/tool_mask.h"

namespace velotone::ofx {

namespace {

constexpr const char* selector_name = "halationProfileSelector";
constexpr const char* low_name = "halationExposureThresholdLow";
constexpr const char* high_name = "halationExposureThresholdHigh";
constexpr const char* mask_mode_name = "halationMaskMode";
constexpr const char* enabled_name = "halationEnabled";

constexpr ProfileLogTexts log_texts{
    "Halation::update_selectors: No profile repo found: %s",
    "Halation::update_state: No profile repo found: %s",
    "Halation::update_state: No profile found with id: %s",
    "Halation::changed_param: No profile repo found: %s",
};

}  // namespace

HalationContext::HalationContext(uint32_t tool_mask, uint32_t second_mask,
                                 const std::shared_ptr<platform::User>& user, OFX::ImageEffect* effect,
                                 bool blue_compensation_hidden)
    : EffectContext(tool_mask, second_mask, user, effect),
      blue_compensation_hidden_(blue_compensation_hidden),
      selection_(log_texts) {
    using enum ProfileRole;
    auto& s = selection_;
    low_ = s.bind(fetch_param<OFX::DoubleParam>(low_name), custom,
                  [](auto& r) -> auto& { return r.exposure.low.value; });
    high_ = s.bind(fetch_param<OFX::DoubleParam>(high_name), custom,
                   [](auto& r) -> auto& { return r.exposure.high.value; });
    s.bind(fetch_param<OFX::DoubleParam>("halationDiffusion"), custom,
           [](auto& r) -> auto& { return r.local_diffusion.value; });
    s.bind(fetch_param<OFX::DoubleParam>("halationPower"), strength, [](auto& r) -> auto& { return r.power.value; });
    s.bind(fetch_param<OFX::DoubleParam>("halationHue"), custom, [](auto& r) -> auto& { return r.hue.value; });
    s.bind(fetch_param<OFX::DoubleParam>("halationEdgeBlending"), custom,
           [](auto& r) -> auto& { return r.smoothness.value; });
    s.bind(fetch_param<OFX::DoubleParam>("halationSaveLights"), custom,
           [](auto& r) -> auto& { return r.global_diffusion.value; });
    s.bind(fetch_param<OFX::DoubleParam>("halationOpacity"), custom, [](auto& r) -> auto& { return r.opacity.value; });
    if (!blue_compensation_hidden_) {
        s.bind(fetch_param<OFX::DoubleParam>("halationDefringe"), custom,
               [](auto& r) -> auto& { return r.blue_compensation.value; });
    }
    mask_mode_ = fetch_param<OFX::BooleanParam>(mask_mode_name);
    enabled_ = fetch_param<OFX::BooleanParam>(enabled_name);
    s.set_selector(fetch_param<OFX::StrChoiceParam>(selector_name));
    s.update_selectors();
    if (mask_mode_ && enabled_) mask_mode_->setEnabled(enabled_->getValue());
    s.update_custom_visibility();
}

void HalationContext::define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) {
    const states::Halation& halation = default_state().halation_options;
    OFX::PageParamDescriptor* page = desc.definePageParam("halationGroup");
    page->setHint("Halation");
    page->setLabels("Halation", "Halation", "Processing Halation From Red Wave Components");
    EffectContext::define(desc, context);

    define_str_choice_param(desc, selector_name, "Profile", "Choose Halation Profile", page, nullptr);
    define_setting_param(desc, low_name, "Source Limiter", "Set Source Brightness Limiter", page, halation.exposure.low,
                         1.0);
    define_setting_param(desc, high_name, "Background Gain", "Set Background Gain Level", page, halation.exposure.high,
                         1.0);
    define_setting_param(desc, "halationEdgeBlending", "Smoothness", "Set Halation Smoothness", page,
                         halation.smoothness, 1.0);
    define_setting_param(desc, "halationDiffusion", "Local Diffusion", "Apply Local Halation Diffusion", page,
                         halation.local_diffusion, 1.0);
    define_setting_param(desc, "halationSaveLights", "Global Diffusion", "Apply Global Halation and Scattering", page,
                         halation.global_diffusion, 1.0);
    define_setting_param(desc, "halationPower", "Amplify", "Apply Halation Amplify", page, halation.power, 1.0);
    define_setting_param(desc, "halationHue", "Hue", "Apply Halation Hue", page, halation.hue, 1.0);
    define_setting_param(desc, "halationDefringe", "Blue Comp.", "Set Blue Compensation under Halation", page,
                         halation.blue_compensation, 1.0)
        ->setIsSecret(blue_compensation_hidden_);
    define_setting_param(desc, "halationOpacity", "Impact", "Apply Halation Impact", page, halation.opacity, 1.0);
    define_switch_param(desc, mask_mode_name, "Mask Mode", page, halation.mask_view.mode);
    define_switch_param(desc, enabled_name, "Enabled", page,
                        halation.enabled || (second_mask() & tool_bits::halation) != 0);
}

State HalationContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    if (enabled_) enabled_->setValue(false);
    state.halation_options.enabled = false;
    return state;
}

State HalationContext::changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) {
    // The limit being dragged wins, whoever moved it.
    if (low_ && high_) {
        const double low = low_->getValueAtTime(args.time);
        const double high = high_->getValueAtTime(args.time);
        if (high < low) {
            if (name == low_name) high_->setValue(low);
            if (name == high_name) low_->setValue(high);
        }
    }
    if (mask_mode_ && name == enabled_name)
        state.halation_options.enabled = follow_enable_switch(enabled_, *mask_mode_, args.time);
    if (args.reason == OFX::eChangeUserEdit) selection_.changed(name);
    return state;
}

State HalationContext::update_state(State state, const OFX::RenderArguments& args) {
    states::Halation& halation = state.halation_options;
    selection_.write(halation, args.time);
    halation.mask_view.mode = mask_mode_ && mask_mode_->getValueAtTime(args.time);
    halation.enabled = enabled_ && enabled_->getValueAtTime(args.time);
    return state;
}

}  // namespace velotone::ofx
