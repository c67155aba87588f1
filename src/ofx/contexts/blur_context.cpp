#include "ofx/contexts/blur_context.h"

#include "ofx/param_definitions.h"
#include "states/tool_mask.h"

namespace velotone::ofx {

namespace {

constexpr const char* enabled_name = "blurEnabled";
constexpr const char* legacy_name = "blurLegacy";
constexpr const char* gang_name = "blurGang";
constexpr const char* red_name = "blurRRadius";
constexpr const char* green_name = "blurGRadius";
constexpr const char* blue_name = "blurBRadius";

void define_radius(OFX::ImageEffectDescriptor& desc, const char* name, const char* label, const char* hint,
                   OFX::PageParamDescriptor* page, const states::RangedValue& radius) {
    define_double_param(desc, name, label, hint, page, nullptr, radius.value, radius.min, radius.max, 1.0, true);
}

}  // namespace

BlurContext::BlurContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                         OFX::ImageEffect* effect)
    : EffectContext(tool_mask, second_mask, user, effect),
      enabled_(fetch_param<OFX::BooleanParam>(enabled_name)),
      legacy_(fetch_param<OFX::BooleanParam>(legacy_name)),
      gang_(fetch_param<OFX::BooleanParam>(gang_name)),
      red_(fetch_param<OFX::DoubleParam>(red_name)),
      green_(fetch_param<OFX::DoubleParam>(green_name)),
      blue_(fetch_param<OFX::DoubleParam>(blue_name)) {}

void BlurContext::define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) {
    const states::Blur& blur = default_state().blur;
    OFX::PageParamDescriptor* page = define_page_param(desc, "blurGroup", "Blur", "Blur");
    define_radius(desc, red_name, "Red Radius", "Apply Blur Red Channel", page, blur.r_radius);
    define_radius(desc, green_name, "Green Radius", "Apply Blur Green Channel", page, blur.g_radius);
    define_radius(desc, blue_name, "Blue Radius", "Apply Blur Blue Channel", page, blur.b_radius);
    define_switch_param(desc, gang_name, "Gang", page, blur.gang);
    // On by default only for an identity whose second mask is the blur
    // tool alone.
    define_switch_param(desc, enabled_name, "Enabled", page, blur.enabled || second_mask() == tool_bits::blur);
    define_switch_param(desc, legacy_name, "Legacy", page, blur.legacy);
}

State BlurContext::changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) {
    if (args.reason != OFX::eChangeUserEdit || !gang_ || !red_ || !green_ || !blue_) return state;
    if (!gang_->getValue()) return state;
    const double red = red_->getValueAtTime(args.time);
    const double green = green_->getValueAtTime(args.time);
    const double blue = blue_->getValueAtTime(args.time);
    if (red == green && green == blue) return state;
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
    states::Blur& blur = state.blur;
    if (gang_) blur.gang = gang_->getValue();
    if (enabled_) blur.enabled = enabled_->getValue();
    if (legacy_) blur.legacy = legacy_->getValue();
    if (red_) blur.r_radius.value = float(red_->getValueAtTime(args.time));
    if (green_) blur.g_radius.value = float(green_->getValueAtTime(args.time));
    if (blue_) blur.b_radius.value = float(blue_->getValueAtTime(args.time));
    return state;
}

}  // namespace velotone::ofx
