/*
 * Describes the gate weave tool as a parameter table and a ProfileTool record, which the shared
 * ProfileToolContext template works from. GateWeaveContext adds one correction of its own, made
 * after the shared update_state has filled the record: auto zoom goes off for the custom selection
 * when the switch parameter is missing.
 */
#include "ofx/contexts/gate_weave_context.h"

#include <tuple>

#include "states/tool_mask.h"

namespace velotone::ofx {

namespace {

using enum ProfileRole;

// The table defines the switch by this name and the constructor fetches it by the same name, so
// both must use the one constant.
constexpr const char* keep_size_name = "gateWeaveKeepSize";
// The longest weave, whatever the record's length.
constexpr int longest_period = 120;

// clang-format off
const std::tuple gate_weave_params{
    RangeParam{"gateWeavePeriod", "Period", "Gate Weave Duration In Frames", custom, 1, longest_period,
               [](auto& r) -> auto& { return r.period; }},
    SettingParam{"gateWeaveOffset_x", "Translation X", "Horizontal translation Gate Weave Impact", custom, 1.0,
                 [](auto& r) -> auto& { return r.translate_curve_x.impact; }},
    SettingParam{"gateWeaveOffset_y", "Translation Y", "Vertical translation Gate Weave Impact", custom, 1.0,
                 [](auto& r) -> auto& { return r.translate_curve_y.impact; }},
    SettingParam{"gateWeaveRotate", "Rotation", "Rotation Gate Weave Impact", custom, 1.0,
                 [](auto& r) -> auto& { return r.rotate.impact; }},
    SettingParam{"gateWeaveImpact", "Impact", "Total Impact Gate Weave", strength, 1.0,
                 [](auto& r) -> auto& { return r.impact; }},
    SwitchParam{keep_size_name, "Auto Zoom", custom, [](auto& r) -> auto& { return r.auto_zoom; },
                ReadAt::current_value, "Zoom and Keep Source Size"},
};
// clang-format on

}  // namespace

// The `record` member pointer picks the part of State that the table's accessors work on, which is
// why they say r.period and not state.gate_weave.period.
template <>
const ProfileTool<states::GateWeave>& profile_tool<states::GateWeave>() {
    // Built on the first call and then handed out by reference, so all instances share one
    // description.
    static const ProfileTool<states::GateWeave> tool{
        .record = &State::gate_weave,
        .page = {"gateWeave", "Gate Weave", "Gate Weave", "Gate Weave", "Gate Weave"},
        .selector_name = "gateWeaveProfileSelector",
        .selector_hint = "Choose Gate Weave profile",
        .enabled_name = "gateWeaveEnabled",
        .tool_bit = tool_bits::gate_weave,
        .enabled_read = ReadAt::current_value,
        .mask_mode_name = nullptr,
        .log_texts = {"GateWeave::selector: No profile repo found: %s",
                      "GateWeave::update_state: No profile repo found: %s",
                      "GateWeave::update_state: No profile found with id: %s",
                      "GateWeave::changed_param: No profile repo found: %s"},
        .define_params = define_params<gate_weave_params, states::GateWeave>,
        .bind_params = bind_params<gate_weave_params, ProfileToolContext<states::GateWeave>, states::GateWeave>,
        .changes_with_time = true,
    };
    return tool;
}

// Pairs with the extern template declaration in the header: the members are instantiated here
// once, and without this line users of the header could fail to link.
template class ProfileToolContext<states::GateWeave>;

GateWeaveContext::GateWeaveContext(uint32_t tool_mask, uint32_t second_mask,
                                   const std::shared_ptr<platform::User>& user, OFX::ImageEffect* effect)
    : ProfileToolContext(tool_mask, second_mask, user, effect),
      keep_size_(fetch_param<OFX::BooleanParam>(keep_size_name)) {}

State GateWeaveContext::update_state(State state, const OFX::RenderArguments& args) {
    // Must run before the correction below, or it could write auto_zoom over it. The correction is
    // limited to the custom selection, so a chosen profile keeps the auto zoom it brings.
    state = ProfileToolContext::update_state(std::move(state), args);
    if (!keep_size_ && ProfileSelector::is_custom(selection().selector().selected()))
        state.gate_weave.auto_zoom = false;
    return state;
}

}  // namespace velotone::ofx
