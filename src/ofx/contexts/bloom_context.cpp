#include "ofx/contexts/bloom_context.h"

#include "ofx/contexts/mask_view_switch.h"
#include "ofx/contexts/setting_params.h"
#include "states/tool_mask.h"

namespace velotone::ofx {

namespace {

constexpr const char* selector_name = "bloomProfileSelector";
constexpr const char* mask_mode_name = "bloomMaskMode";
constexpr const char* enabled_name = "bloomCorrectionEnabled";

constexpr ProfileLogTexts log_texts{
    "Bloom::selector: No profile repo found: %s",
    "Bloom::selector: No profile repo found: %s",
    "Bloom::update_state: No profile found with id: %s",
    "Bloom::selector: No profile repo found: %s",
};

}  // namespace

BloomContext::BloomContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                           OFX::ImageEffect* effect)
    : EffectContext(tool_mask, second_mask, user, effect), selection_(log_texts) {
    using enum ProfileRole;
    auto& s = selection_;
    s.bind(fetch_param<OFX::DoubleParam>("bloomHighlightsThreshold"), custom,
           [](auto& r) -> auto& { return r.bloom.thresholds.value; });
    s.bind(fetch_param<OFX::DoubleParam>("bloomFalloff"), custom, [](auto& r) -> auto& { return r.falloff.value; });
    s.bind(fetch_param<OFX::DoubleParam>("bloomImpact"), custom, [](auto& r) -> auto& { return r.impact.value; });
    s.bind(fetch_param<OFX::DoubleParam>("bloomDetails"), custom,
           [](auto& r) -> auto& { return r.edges_mask.details_radius.value; });
    s.bind(fetch_param<OFX::DoubleParam>("bloomDiffusionDepth"), custom,
           [](auto& r) -> auto& { return r.bloom.diffusion_amount.value; });
    s.bind(fetch_param<OFX::DoubleParam>("bloomAmplifyBrightness"), strength,
           [](auto& r) -> auto& { return r.bloom.brightness_amplify.value; });
    s.bind(fetch_param<OFX::DoubleParam>("bloomLightsMaskLevel"), custom,
           [](auto& r) -> auto& { return r.lights_mask_level.value; });
    mask_mode_ = fetch_param<OFX::BooleanParam>(mask_mode_name);
    enabled_ = fetch_param<OFX::BooleanParam>(enabled_name);
    s.bind(fetch_param<OFX::DoubleParam>("bloomSaturation"), custom,
           [](auto& r) -> auto& { return r.saturation.value; });
    if (mask_mode_ && enabled_) mask_mode_->setEnabled(enabled_->getValue());
    s.set_selector(fetch_param<OFX::StrChoiceParam>(selector_name));
    s.update_selectors();
    s.update_custom_visibility();
}

void BloomContext::define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) {
    const states::Bloom& bloom = default_state().bloom_options;
    OFX::PageParamDescriptor* page = define_page_param(desc, "bloomGroup", "Bloom", "Bloom");
    EffectContext::define(desc, context);

    define_str_choice_param(desc, selector_name, "Profile", "Choose Bloom Profile", page, nullptr);
    define_setting_param(desc, "bloomHighlightsThreshold", "Highlights", "Apply Highlights Threshold", page,
                         bloom.bloom.thresholds, 1.0);
    define_setting_param(desc, "bloomFalloff", "Source Limiter", "Apply Source Limiter Level", page, bloom.falloff,
                         1.0);
    define_setting_param(desc, "bloomDetails", "Details", "Apply Details Filter", page, bloom.edges_mask.details_radius,
                         1.0);
    define_setting_param(desc, "bloomDiffusionDepth", "Diffusion", "Apply Diffusion Depth", page,
                         bloom.bloom.diffusion_amount, 1.0);
    define_setting_param(desc, "bloomAmplifyBrightness", "Amplify", "Apply Amplify Emitter Brightness", page,
                         bloom.bloom.brightness_amplify, 1.0);
    define_setting_param(desc, "bloomLightsMaskLevel", "Save Lights", "Apply Save Lights Level", page,
                         bloom.lights_mask_level, 1.0);
    define_setting_param(desc, "bloomSaturation", "Saturation", "Apply Bloom Saturation Level", page, bloom.saturation,
                         1.0);
    define_setting_param(desc, "bloomImpact", "Impact", "Apply Bloom Impact", page, bloom.impact, 1.0);
    define_switch_param(desc, mask_mode_name, "Mask Mode", page, bloom.mask_view.mode);
    define_switch_param(desc, enabled_name, "Enabled", page, bloom.enabled || (second_mask() & tool_bits::bloom) != 0);
}

State BloomContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    if (enabled_) enabled_->setValue(false);
    state.bloom_options.enabled = false;
    return state;
}

State BloomContext::changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) {
    if (mask_mode_ && name == enabled_name)
        state.bloom_options.enabled = follow_enable_switch(enabled_, *mask_mode_, args.time);
    if (args.reason == OFX::eChangeUserEdit) selection_.changed(name);
    return state;
}

State BloomContext::update_state(State state, const OFX::RenderArguments& args) {
    states::Bloom& bloom = state.bloom_options;
    selection_.write(bloom, args.time);
    bloom.enabled = enabled_ && enabled_->getValueAtTime(args.time);
    if (mask_mode_) bloom.mask_view.mode = mask_mode_->getValueAtTime(args.time);
    return state;
}

}  // namespace velotone::ofx
