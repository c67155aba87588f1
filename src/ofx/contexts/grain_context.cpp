#include "ofx/contexts/grain_context.h"

#include "ofx/contexts/setting_params.h"
#include "states/tool_mask.h"

namespace velotone::ofx {

namespace {

constexpr const char* selector_name = "grainProfileSelector";
constexpr const char* enabled_name = "grainEnabled";

constexpr ProfileLogTexts log_texts{
    "Grain::update_selectors: No profile repo found: %s",
    "GrainContext::update_state: grain profile repository not initialized",
    "FilmGrain::update_state: No profile found with id: %s",
    "GrainContext::changed_param: grain profile repository not initialized",
};

OFX::ChoiceParamDescriptor* define_fixed_choice(OFX::ImageEffectDescriptor& desc, const char* name, const char* label,
                                                const char* hint, OFX::PageParamDescriptor* page,
                                                std::initializer_list<std::pair<const char*, const char*>> options,
                                                int default_index) {
    OFX::ChoiceParamDescriptor* choice = define_choice_param(desc, name, label, hint, page, nullptr);
    for (const auto& [option, option_label] : options) choice->appendOption(option, option_label);
    choice->setDefault(default_index);
    choice->setAnimates(false);
    choice->setEnabled(true);
    return choice;
}

}  // namespace

GrainContext::GrainContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                           OFX::ImageEffect* effect)
    : EffectContext(tool_mask, second_mask, user, effect), selection_(log_texts) {
    using enum ProfileRole;
    auto& s = selection_;
    s.bind(fetch_param<OFX::DoubleParam>("grainAmount"), strength, [](auto& r) -> auto& { return r.amount.value; });
    s.bind(fetch_param<OFX::DoubleParam>("grainResolutionFactor"), custom,
           [](auto& r) -> auto& { return r.resolution_factor.value; });
    s.bind(fetch_param<OFX::DoubleParam>("grainSizeScale"), custom, [](auto& r) -> auto& { return r.scale.value; });
    s.bind(fetch_param<OFX::DoubleParam>("grainShadows"), custom, [](auto& r) -> auto& { return r.shadows.value; });
    s.bind(fetch_param<OFX::DoubleParam>("grainMidtones"), custom, [](auto& r) -> auto& { return r.midtones.value; });
    s.bind(fetch_param<OFX::DoubleParam>("grainHighlights"), custom,
           [](auto& r) -> auto& { return r.highlights.value; });
    s.bind(fetch_param<OFX::DoubleParam>("grainColorAmount"), custom, [](auto& r) -> auto& { return r.color.value; });
    enabled_ = fetch_param<OFX::BooleanParam>(enabled_name);
    s.bind(fetch_param<OFX::DoubleParam>("grainClusterSize"), custom_only,
           [](auto& r) -> auto& { return r.cluster_size; });
    s.bind(fetch_param<OFX::BooleanParam>("grainIsClustered"), custom_only,
           [](auto& r) -> auto& { return r.is_clustered; });
    s.bind(fetch_param<OFX::ChoiceParam>("grainResolutionType"), custom,
           [](auto& r) -> auto& { return r.resolution_type; }, ReadAt::current_value);
    s.bind(fetch_param<OFX::ChoiceParam>("grainTypeGenerator"), custom, [](auto& r) -> auto& { return r.type; },
           ReadAt::current_value);
    s.set_selector(fetch_param<OFX::StrChoiceParam>(selector_name));
    s.update_selectors();
    s.update_custom_visibility();
}

void GrainContext::define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) {
    const states::Grain& grain = default_state().grain_options;
    OFX::PageParamDescriptor* page = desc.definePageParam("grainGroup");
    page->setHint("Film Grain");
    page->setLabels("Film Grain", "Film Grain Emulation", "Film Grain Emulation");
    EffectContext::define(desc, context);

    define_str_choice_param(desc, selector_name, "Profile", "Choose Film Grain Profile", page, nullptr);
    define_setting_param(desc, "grainSizeScale", "Size", "Apply Grain Size", page, grain.scale, 0.01);
    define_setting_param(desc, "grainAmount", "Amount", "Apply Total Grain Amount", page, grain.amount, 1.0);
    // The record keeps this slider's range reversed (100..0).
    define_double_param(desc, "grainResolutionFactor", "Film Resolution", "Apply Total Film Resolution", page, nullptr,
                        grain.resolution_factor.value, grain.resolution_factor.max, grain.resolution_factor.min, 0.1,
                        true);
    define_setting_param(desc, "grainShadows", "Shadows", "Apply Grain Shadows Amount", page, grain.shadows, 1.0);
    define_setting_param(desc, "grainMidtones", "Midtones", "Apply Grain Midtones Amount", page, grain.midtones, 1.0);
    define_setting_param(desc, "grainHighlights", "Highlights", "Apply Grain Highlights Amount", page, grain.highlights,
                         1.0);
    define_setting_param(desc, "grainColorAmount", "Chroma", "Apply Grain Chroma Amount", page, grain.color, 1.0);
    define_fixed_choice(desc, "grainResolutionType", "Film Type", "Film Type", page,
                        {{"Negative", "Negative"}, {"Positive", "Positive"}}, int(grain.resolution_type));
    define_fixed_choice(desc, "grainTypeGenerator", "Mode", "Generator Mode", page,
                        {{"Analogue", "Analogue Grain"}, {"Noise", "Noise Grain"}}, 0);
    define_double_param(desc, "grainClusterSize", "Uniformity", "Apply Grain Uniformity Amount", page, nullptr,
                        grain.cluster_size, 0.4, 3.0, 0.001, true)
        ->setIsSecret(true);

    OFX::BooleanParamDescriptor* clustered = desc.defineBooleanParam("grainIsClustered");
    clustered->setLabels("Clustered", "Clustered", "Clustered");
    clustered->setDefault(grain.is_clustered);
    clustered->setEvaluateOnChange(true);
    clustered->setIsSecret(true);
    page->addChild(*clustered);

    define_switch_param(desc, enabled_name, "Enabled", page, grain.enabled || (second_mask() & tool_bits::grain) != 0);
}

State GrainContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    if (enabled_) enabled_->setValue(false);
    state.grain_options.enabled = false;
    return state;
}

State GrainContext::changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) {
    if (args.reason == OFX::eChangeUserEdit) selection_.changed(name);
    return state;
}

State GrainContext::update_state(State state, const OFX::RenderArguments& args) {
    states::Grain& grain = state.grain_options;
    selection_.write(grain, args.time);
    grain.enabled = enabled_ && enabled_->getValueAtTime(args.time);
    return state;
}

}  // namespace velotone::ofx
