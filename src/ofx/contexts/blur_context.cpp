/*
 * Keeps the blur radii and switches in one parameter table that define() turns into host
 * parameters and the constructor binds to the blur record. At render time update_state() writes
 * the bound values into the State. Ganging takes a separate path: changed_param() works on its own
 * parameter handles and pushes values back into the host, leaving the State alone.
 */
#include "ofx/contexts/blur_context.h"

#include <tuple>

#include "ofx/contexts/profile_params.h"
#include "states/tool_mask.h"

namespace velotone::ofx {

namespace {

using enum ProfileRole;

// Shared by the table, the constructor's fetches and the name tests in changed_param(); a spelling
// that differed in one place would break ganging.
constexpr const char* red_name = "blurRRadius";
constexpr const char* green_name = "blurGRadius";
constexpr const char* blue_name = "blurBRadius";
constexpr const char* gang_name = "blurGang";

template <class Field>
constexpr SwitchParam<Field> blur_switch(const char* name, const char* label, Field field) {
    return {.name = name, .label = label, .role = custom_only, .field = field, .when = ReadAt::current_value};
}

// clang-format off
const std::tuple blur_params{
    SettingParam{red_name, "Red Radius", "Apply Blur Red Channel", custom_only, 1.0,
                 [](auto& r) -> auto& { return r.r_radius; }},
    SettingParam{green_name, "Green Radius", "Apply Blur Green Channel", custom_only, 1.0,
                 [](auto& r) -> auto& { return r.g_radius; }},
    SettingParam{blue_name, "Blue Radius", "Apply Blur Blue Channel", custom_only, 1.0,
                 [](auto& r) -> auto& { return r.b_radius; }},
    blur_switch(gang_name, "Gang", [](auto& r) -> auto& { return r.gang; }),
    blur_switch("blurEnabled", "Enabled", [](auto& r) -> auto& { return r.enabled; }),
    blur_switch("blurLegacy", "Legacy", [](auto& r) -> auto& { return r.legacy; }),
};
// clang-format on

}  // namespace

BlurContext::BlurContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                         OFX::ImageEffect* effect)
    : EffectContext(tool_mask, second_mask, user, effect),
      gang_(fetch_param<OFX::BooleanParam>(gang_name)),
      red_(fetch_param<OFX::DoubleParam>(red_name)),
      green_(fetch_param<OFX::DoubleParam>(green_name)),
      blue_(fetch_param<OFX::DoubleParam>(blue_name)) {
    bind_params<blur_params>(*this, params_);
}

void BlurContext::define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) {
    // A copy, so the enable default can be altered here without touching the default state.
    states::Blur defaults = default_state().blur;
    // On by default only for an identity whose second mask is the blur
    // tool alone.
    defaults.enabled = defaults.enabled || second_mask() == tool_bits::blur;
    OFX::PageParamDescriptor* page = define_page_param(desc, "blurGroup", "Blur", "Blur");
    define_params<blur_params>(desc, page, defaults);
}

State BlurContext::changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) {
    // The setValue() calls below are changes too, but the host reports them as plug-in edits, so
    // they stop here instead of setting off another round.
    if (args.reason != OFX::eChangeUserEdit || !gang_ || !red_ || !green_ || !blue_) return state;
    if (!gang_->getValue()) return state;
    // Read at the time of the edit, so that animated radii are compared and copied as they stand
    // at that frame.
    const double red = red_->getValueAtTime(args.time);
    const double green = green_->getValueAtTime(args.time);
    const double blue = blue_->getValueAtTime(args.time);
    if (red == green && green == blue) return state;
    // With radii 1, 1, 1 and red dragged to 2.5, green and blue become 2.5. A change of the gang
    // switch itself matches none of the names, so unequal radii stay as they are.
    if (name == red_name) {
        green_->setValue(red);
        blue_->setValue(red);
    } else if (name == green_name) {
        red_->setValue(green);
        blue_->setValue(green);
    } else if (name == blue_name) {
        red_->setValue(blue);
        green_->setValue(blue);
    }
    return state;
}

State BlurContext::update_state(State state, const OFX::RenderArguments& args) {
    params_.write(state.blur, args.time);
    return state;
}

}  // namespace velotone::ofx
