#include "ofx/contexts/output_context.h"

#include "ofx/param_definitions.h"

namespace velotone::ofx {

namespace {

constexpr const char* impact_name = "outputImpact";

}  // namespace

OutputContext::OutputContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                             OFX::ImageEffect* effect)
    : EffectContext(tool_mask, second_mask, user, effect), impact_(fetch_param<OFX::DoubleParam>(impact_name)) {}

void OutputContext::define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) {
    OFX::PageParamDescriptor* page = define_page_param(desc, "outputGroup", "Output", "Output Group");
    const auto& opacity = default_state().output.opacity;
    define_double_param(desc, impact_name, "Total Impact", "Apply global film impact correction", page, nullptr,
                        opacity.value, opacity.min, opacity.max, 1.0, true);
}

State OutputContext::update_state(State state, const OFX::RenderArguments& args) {
    auto& opacity = state.output.opacity;
    opacity.value = impact_ ? float(impact_->getValueAtTime(args.time)) : opacity.max;
    return state;
}

}  // namespace velotone::ofx
