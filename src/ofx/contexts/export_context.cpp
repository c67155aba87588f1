/*
 * Defines the export page and carries its two settings into the export record. The settings come
 * from a table shared by define() and the constructor's binding, while the button is made by hand
 * because it holds no value to bind or write.
 */
#include "ofx/contexts/export_context.h"

#include <tuple>

#include "ofx/contexts/builtin_choices.h"
#include "ofx/contexts/profile_params.h"

namespace velotone::ofx {

namespace {

using enum ProfileRole;

// Pressing it is answered by the instance, which starts the LUT generator.
constexpr const char* export_button_name = "exportButton";

// clang-format off
const std::tuple export_params{
    SwitchParam{.name = "exportDisableInputTransform",
                .label = "Disable Input Transform",
                .role = custom_only,
                .field = [](auto& r) -> auto& { return r.enabled.camera_profile; },
                .when = ReadAt::current_value,
                .evaluate_on_change = false,
                .inverted = true},
    ListedChoiceParam{"sizeSelector", "LUT Size", "LUT Size", custom_only, lut_size_choice_options,
                      &lut_size_choice_resolutions, [](auto& r) -> auto& { return r.options.resolution; }, false},
};
// clang-format on

}  // namespace

ExportContext::ExportContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                             OFX::ImageEffect* effect)
    : EffectContext(tool_mask, second_mask, user, effect) {
    bind_params<export_params>(*this, params_);
}

void ExportContext::define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) {
    OFX::PageParamDescriptor* page = define_page_param(desc, "exportGroup", "LookBaker", "LookBaker Group");
    // The size choice goes through a value table: option 1, "Normal (33x33x33)", gives resolution
    // 1. The first switch is inverted, so ticking "Disable Input Transform" stores false in
    // enabled.camera_profile.
    define_params<export_params>(desc, page, default_state().export_options);

    OFX::PushButtonParamDescriptor* button = desc.definePushButtonParam(export_button_name);
    button->setLabels("Export LUT", "Export LUT", "Export LUT");
    button->setHint(
        "LUT includes all currently enabled plugin settings (except Grain, Bloom, Halation and Vignette effects).");
    // The table's parameters receive the page through define_params(); the button is outside the
    // table and has to be added here.
    page->addChild(*button);
}

State ExportContext::update_state(State state, const OFX::RenderArguments& args) {
    params_.write(state.export_options, args.time);
    return state;
}

}  // namespace velotone::ofx
