#include "ofx/contexts/export_context.h"

#include "ofx/contexts/builtin_choices.h"
#include "ofx/contexts/choice_position.h"
#include "ofx/param_definitions.h"

namespace velotone::ofx {

namespace {

// Pressing it is answered by the instance, which starts the LUT generator.
constexpr const char* export_button_name = "exportButton";
constexpr const char* size_name = "sizeSelector";
constexpr const char* without_input_transform_name = "exportDisableInputTransform";

}  // namespace

ExportContext::ExportContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                             OFX::ImageEffect* effect)
    : EffectContext(tool_mask, second_mask, user, effect),
      size_(fetch_param<OFX::ChoiceParam>(size_name)),
      without_input_transform_(fetch_param<OFX::BooleanParam>(without_input_transform_name)) {}

void ExportContext::define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) {
    OFX::PageParamDescriptor* page = define_page_param(desc, "exportGroup", "LookBaker", "LookBaker Group");

    OFX::BooleanParamDescriptor* without_input_transform =
        define_switch_param(desc, without_input_transform_name, "Disable Input Transform", page,
                            !default_state().export_options.enabled.camera_profile);
    without_input_transform->setEvaluateOnChange(false);

    OFX::ChoiceParamDescriptor* size = define_choice_param(desc, size_name, "LUT Size", "LUT Size", page, nullptr);
    size->setAnimates(false);
    size->setEvaluateOnChange(false);
    for (const char* option : lut_size_choice_options) size->appendOption(option, option);

    OFX::PushButtonParamDescriptor* button = desc.definePushButtonParam(export_button_name);
    button->setLabels("Export LUT", "Export LUT", "Export LUT");
    button->setHint(
        "LUT includes all currently enabled plugin settings (except Grain, Bloom, Halation and Vignette effects).");
    page->addChild(*button);
}

State ExportContext::update_state(State state, const OFX::RenderArguments& args) {
    const int index = size_ ? size_->getValueAtTime(args.time) : 0;
    state.export_options.options.resolution =
        lut_size_choice_resolutions[choice_position(index, lut_size_choice_resolutions.size())];
    if (without_input_transform_) {
        state.export_options.enabled.camera_profile = !without_input_transform_->getValue();
    }
    return state;
}

}  // namespace velotone::ofx
