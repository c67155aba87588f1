#include "ofx/contexts/vignette_context.h"

#include <array>

#include "ofx/param_definitions.h"
#include "states/tool_mask.h"

namespace velotone::ofx {

namespace {

constexpr const char* enabled_name = "vignetteEnabled";
constexpr const char* mask_mode_name = "vignetteMaskMode";
constexpr const char* size_name = "vignetteGradientSize";
constexpr const char* feather_name = "vignetteGradientFeather";
constexpr const char* position_name = "vignettePosition";
constexpr const char* interaction_name = "vignettePositionInteraction";
constexpr const char* ratio_name = "vignetteRatio";
constexpr const char* exposure_name = "vignetteExposure";

// The overscan's film orientation that runs the film horizontally.
constexpr int32_t horizontal_film = 1;

void define_setting(OFX::ImageEffectDescriptor& desc, const char* name, const char* label, const char* hint,
                    OFX::PageParamDescriptor* page, const states::RangedValue& setting) {
    define_double_param(desc, name, label, hint, page, nullptr, setting.value, setting.min, setting.max, 1.0, true);
}

// A switch whose animation is left at the host's default.
OFX::BooleanParamDescriptor* define_flag(OFX::ImageEffectDescriptor& desc, const char* name, const char* label,
                                         OFX::PageParamDescriptor* page, bool default_value) {
    OFX::BooleanParamDescriptor* param = desc.defineBooleanParam(name);
    param->setLabels(label, label, label);
    param->setDefault(default_value);
    param->setEvaluateOnChange(true);
    page->addChild(*param);
    return param;
}

}  // namespace

VignetteContext::VignetteContext(uint32_t tool_mask, uint32_t second_mask,
                                 const std::shared_ptr<platform::User>& user, OFX::ImageEffect* effect)
    : EffectContext(tool_mask, second_mask, user, effect),
      enabled_(fetch_param<OFX::BooleanParam>(enabled_name)),
      mask_mode_(fetch_param<OFX::BooleanParam>(mask_mode_name)),
      size_(fetch_param<OFX::DoubleParam>(size_name)),
      feather_(fetch_param<OFX::DoubleParam>(feather_name)),
      position_(fetch_param<OFX::Double2DParam>(position_name)),
      interaction_(fetch_param<OFX::BooleanParam>(interaction_name)),
      ratio_(fetch_param<OFX::DoubleParam>(ratio_name)),
      exposure_(fetch_param<OFX::DoubleParam>(exposure_name)) {}

void VignetteContext::define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) {
    const states::Vignette& vignette = default_state().vignette_options;
    OFX::PageParamDescriptor* page = define_page_param(desc, "vignetteGroup", "Vignette", "Vignette");
    define_setting(desc, exposure_name, "Exposure", "Apply Vignette Exposure", page, vignette.exposure);
    define_setting(desc, size_name, "Size", "Apply Vignette Size", page, vignette.gradient.size);
    define_setting(desc, feather_name, "Feather", "Apply Vignette Feather", page, vignette.gradient.feather);
    // Set while the user drags the centre; never shown.
    define_flag(desc, interaction_name, "Interaction", page, vignette.position.in_progress)->setIsSecret(true);
    define_setting(desc, ratio_name, "Aspect Ratio", "Apply Vignette Aspect Ratio", page, vignette.ratio);

    OFX::Double2DParamDescriptor* position = desc.defineDouble2DParam(position_name);
    position->setLabel("Center");
    position->setHint("Position of Vignette Center");
    position->setDefault(vignette.position.coord[0], vignette.position.coord[1]);
    position->setRange(-1.0, -1.0, 1.0, 1.0);
    position->setDisplayRange(-1.0, -1.0, 1.0, 1.0);
    position->setIncrement(0.01);
    if (position->getHostHasNativeOverlayHandle()) position->setUseHostNativeOverlayHandle(true);
    page->addChild(*position);

    define_flag(desc, mask_mode_name, "Mask Mode", page, vignette.mask_view.mode);
    define_switch_param(desc, enabled_name, "Enabled", page,
                        vignette.enabled || (second_mask() & tool_bits::vignette) != 0);
}

State VignetteContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    if (enabled_) enabled_->setValue(false);
    state.vignette_options.enabled = false;
    return state;
}

State VignetteContext::update_state(State state, const OFX::RenderArguments& args) {
    states::Vignette& vignette = state.vignette_options;
    const double t = args.time;
    vignette.enabled = enabled_ && enabled_->getValue();
    vignette.mask_view.mode = mask_mode_ && mask_mode_->getValue();
    vignette.position.in_progress = interaction_ && interaction_->getValueAtTime(t);
    if (size_) vignette.gradient.size.value = float(size_->getValueAtTime(t));
    if (feather_) vignette.gradient.feather.value = float(feather_->getValueAtTime(t));
    if (exposure_) vignette.exposure.value = float(exposure_->getValueAtTime(t));
    if (ratio_) vignette.ratio.value = float(ratio_->getValueAtTime(t));
    if (position_) {
        double x = 0.0, y = 0.0;
        position_->getValueAtTime(t, x, y);
        const states::Overscan& overscan = state.overscan;
        const bool turned = overscan.present && overscan.enabled && overscan.film_orientation == horizontal_film;
        vignette.position.coord = turned ? std::array{float(y), float(-x)} : std::array{float(x), float(y)};
    }
    return state;
}

}  // namespace velotone::ofx
