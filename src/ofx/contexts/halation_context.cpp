/*
 * Describes the halation tool for the shared ProfileToolContext and keeps its two exposure limits
 * in order while they are edited. The table and the ProfileTool record drive the shared page,
 * bindings and updates. HalationContext steps in at two points: its constructor can tell the base
 * to hide one slider, and its changed_param moves the other limit before it passes the edit on.
 */
#include "ofx/contexts/halation_context.h"

#include <tuple>

#include "states/tool_mask.h"

namespace velotone::ofx {

namespace {

using enum ProfileRole;

// This name and the next serve three times: in the table, in the constructor's fetches and in
// changed_param, which compares them with the edited parameter's name.
constexpr const char* low_name = "halationExposureThresholdLow";
constexpr const char* high_name = "halationExposureThresholdHigh";
// Also handed to the base by the constructor, so it must be the very name that the table defines.
constexpr const char* blue_compensation_name = "halationDefringe";

// clang-format off
const std::tuple halation_params{
    SettingParam{low_name, "Source Limiter", "Set Source Brightness Limiter", custom, 1.0,
                 [](auto& r) -> auto& { return r.exposure.low; }},
    SettingParam{high_name, "Background Gain", "Set Background Gain Level", custom, 1.0,
                 [](auto& r) -> auto& { return r.exposure.high; }},
    SettingParam{"halationEdgeBlending", "Smoothness", "Set Halation Smoothness", custom, 1.0,
                 [](auto& r) -> auto& { return r.smoothness; }},
    SettingParam{"halationDiffusion", "Local Diffusion", "Apply Local Halation Diffusion", custom, 1.0,
                 [](auto& r) -> auto& { return r.local_diffusion; }},
    SettingParam{"halationSaveLights", "Global Diffusion", "Apply Global Halation and Scattering", custom, 1.0,
                 [](auto& r) -> auto& { return r.global_diffusion; }},
    SettingParam{"halationPower", "Amplify", "Apply Halation Amplify", strength, 1.0,
                 [](auto& r) -> auto& { return r.power; }},
    SettingParam{"halationHue", "Hue", "Apply Halation Hue", custom, 1.0, [](auto& r) -> auto& { return r.hue; }},
    SettingParam{blue_compensation_name, "Blue Comp.", "Set Blue Compensation under Halation", custom, 1.0,
                 [](auto& r) -> auto& { return r.blue_compensation; }},
    SettingParam{"halationOpacity", "Impact", "Apply Halation Impact", custom, 1.0,
                 [](auto& r) -> auto& { return r.opacity; }},
};
// clang-format on

}  // namespace

template <>
const ProfileTool<states::Halation>& profile_tool<states::Halation>() {
    // Halation names a mask mode parameter, where gate weave and grain pass nullptr. It leaves out
    // changes_with_time, which therefore keeps the default given by ProfileTool.
    static const ProfileTool<states::Halation> tool{
        .record = &State::halation_options,
        .page = {"halationGroup", "Halation", "Halation", "Processing Halation From Red Wave Components", "Halation"},
        .selector_name = "halationProfileSelector",
        .selector_hint = "Choose Halation Profile",
        .enabled_name = "halationEnabled",
        .tool_bit = tool_bits::halation,
        .enabled_read = ReadAt::render_time,
        .mask_mode_name = "halationMaskMode",
        .log_texts = {"Halation::update_selectors: No profile repo found: %s",
                      "Halation::update_state: No profile repo found: %s",
                      "Halation::update_state: No profile found with id: %s",
                      "Halation::changed_param: No profile repo found: %s"},
        .define_params = define_params<halation_params, states::Halation>,
        .bind_params = bind_params<halation_params, ProfileToolContext<states::Halation>, states::Halation>,
    };
    return tool;
}

// The one instantiation that the header's extern template refers to; HalationContext is built on
// it.
template class ProfileToolContext<states::Halation>;

HalationContext::HalationContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                                 OFX::ImageEffect* effect, bool blue_compensation_hidden)
    : ProfileToolContext(tool_mask, second_mask, user, effect,
                         blue_compensation_hidden ? blue_compensation_name : nullptr),
      low_(fetch_param<OFX::DoubleParam>(low_name)),
      high_(fetch_param<OFX::DoubleParam>(high_name)) {}

State HalationContext::changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) {
    // The limit being dragged wins, whoever moved it.
    if (low_ && high_) {
        // Both limits are read at the time of the edit, so that animated sliders are compared at
        // the same frame.
        const double low = low_->getValueAtTime(args.time);
        const double high = high_->getValueAtTime(args.time);
        // Equal limits count as ordered. With high at 40, dragging low to 60 sets high to 60; with
        // low at 60, dragging high to 40 sets low to 40. An edit of another parameter moves
        // neither. If the host reports the setValue as a further change, the limits are equal by
        // then and nothing more moves.
        if (high < low) {
            if (name == low_name) high_->setValue(low);
            if (name == high_name) low_->setValue(high);
        }
    }
    // Comes last, so that the shared handling runs after the limits have been put in order.
    return ProfileToolContext::changed_param(std::move(state), args, name);
}

}  // namespace velotone::ofx
