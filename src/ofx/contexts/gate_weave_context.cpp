#include "ofx/contexts/gate_weave_context.h"

#include "ofx/contexts/setting_params.h"
#include "states/tool_mask.h"

namespace velotone::ofx {

namespace {

constexpr const char* selector_name = "gateWeaveProfileSelector";
constexpr const char* enabled_name = "gateWeaveEnabled";
// The longest weave, whatever the record's length.
constexpr int longest_period = 120;

constexpr ProfileLogTexts log_texts{
    "GateWeave::selector: No profile repo found: %s",
    "GateWeave::update_state: No profile repo found: %s",
    "GateWeave::update_state: No profile found with id: %s",
    "GateWeave::changed_param: No profile repo found: %s",
};

}  // namespace

GateWeaveContext::GateWeaveContext(uint32_t tool_mask, uint32_t second_mask,
                                   const std::shared_ptr<platform::User>& user, OFX::ImageEffect* effect)
    : EffectContext(tool_mask, second_mask, user, effect), selection_(log_texts) {
    using enum ProfileRole;
    auto& s = selection_;
    enabled_ = fetch_param<OFX::BooleanParam>(enabled_name);
    keep_size_ = s.bind(fetch_param<OFX::BooleanParam>("gateWeaveKeepSize"), custom,
                        [](auto& r) -> auto& { return r.auto_zoom; }, ReadAt::current_value);
    s.bind(fetch_param<OFX::IntParam>("gateWeavePeriod"), custom, [](auto& r) -> auto& { return r.period; });
    s.bind(fetch_param<OFX::DoubleParam>("gateWeaveOffset_x"), custom,
           [](auto& r) -> auto& { return r.translate_curve_x.impact.value; });
    s.bind(fetch_param<OFX::DoubleParam>("gateWeaveOffset_y"), custom,
           [](auto& r) -> auto& { return r.translate_curve_y.impact.value; });
    s.bind(fetch_param<OFX::DoubleParam>("gateWeaveRotate"), custom,
           [](auto& r) -> auto& { return r.rotate.impact.value; });
    s.bind(fetch_param<OFX::DoubleParam>("gateWeaveImpact"), strength, [](auto& r) -> auto& { return r.impact.value; });
    s.set_selector(fetch_param<OFX::StrChoiceParam>(selector_name));
    s.update_selectors();
    s.update_custom_visibility();
}

void GateWeaveContext::define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) {
    const states::GateWeave& weave = default_state().gate_weave;
    OFX::PageParamDescriptor* page = define_page_param(desc, "gateWeave", "Gate Weave", "Gate Weave");
    EffectContext::define(desc, context);

    define_str_choice_param(desc, selector_name, "Profile", "Choose Gate Weave profile", page, nullptr);
    define_int_param(desc, "gateWeavePeriod", "Period", "Gate Weave Duration In Frames", page, nullptr, weave.period, 1,
                     longest_period, true);
    define_setting_param(desc, "gateWeaveOffset_x", "Translation X", "Horizontal translation Gate Weave Impact", page,
                         weave.translate_curve_x.impact, 1.0);
    define_setting_param(desc, "gateWeaveOffset_y", "Translation Y", "Vertical translation Gate Weave Impact", page,
                         weave.translate_curve_y.impact, 1.0);
    define_setting_param(desc, "gateWeaveRotate", "Rotation", "Rotation Gate Weave Impact", page, weave.rotate.impact,
                         1.0);
    define_setting_param(desc, "gateWeaveImpact", "Impact", "Total Impact Gate Weave", page, weave.impact, 1.0);
    define_switch_param(desc, "gateWeaveKeepSize", "Auto Zoom", page, weave.auto_zoom)
        ->setLabels("Auto Zoom", "Zoom and Keep Source Size", "Zoom and Keep Source Size");
    define_switch_param(desc, enabled_name, "Enabled", page,
                        weave.enabled || (second_mask() & tool_bits::gate_weave) != 0);
}

State GateWeaveContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    if (enabled_) enabled_->setValue(false);
    state.gate_weave.enabled = false;
    return state;
}

State GateWeaveContext::changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) {
    if (args.reason == OFX::eChangeUserEdit) selection_.changed(name);
    return state;
}

State GateWeaveContext::update_state(State state, const OFX::RenderArguments& args) {
    states::GateWeave& weave = state.gate_weave;
    const bool custom = selection_.write(weave, args.time);
    if (custom && !keep_size_) weave.auto_zoom = false;
    weave.enabled = enabled_ && enabled_->getValue();
    return state;
}

}  // namespace velotone::ofx
