#include "ofx/contexts/bloom_context.h"

#include <tuple>

#include "states/tool_mask.h"

namespace velotone::ofx {

namespace {

using enum ProfileRole;

// clang-format off
const std::tuple bloom_params{
    SettingParam{"bloomHighlightsThreshold", "Highlights", "Apply Highlights Threshold", custom, 1.0,
                 [](auto& r) -> auto& { return r.bloom.thresholds; }},
    SettingParam{"bloomFalloff", "Source Limiter", "Apply Source Limiter Level", custom, 1.0,
                 [](auto& r) -> auto& { return r.falloff; }},
    SettingParam{"bloomDetails", "Details", "Apply Details Filter", custom, 1.0,
                 [](auto& r) -> auto& { return r.edges_mask.details_radius; }},
    SettingParam{"bloomDiffusionDepth", "Diffusion", "Apply Diffusion Depth", custom, 1.0,
                 [](auto& r) -> auto& { return r.bloom.diffusion_amount; }},
    SettingParam{"bloomAmplifyBrightness", "Amplify", "Apply Amplify Emitter Brightness", strength, 1.0,
                 [](auto& r) -> auto& { return r.bloom.brightness_amplify; }},
    SettingParam{"bloomLightsMaskLevel", "Save Lights", "Apply Save Lights Level", custom, 1.0,
                 [](auto& r) -> auto& { return r.lights_mask_level; }},
    SettingParam{"bloomSaturation", "Saturation", "Apply Bloom Saturation Level", custom, 1.0,
                 [](auto& r) -> auto& { return r.saturation; }},
    SettingParam{"bloomImpact", "Impact", "Apply Bloom Impact", custom, 1.0, [](auto& r) -> auto& { return r.impact; }},
};
// clang-format on

}  // namespace

template <>
const ProfileTool<states::Bloom>& profile_tool<states::Bloom>() {
    static const ProfileTool<states::Bloom> tool{
        .record = &State::bloom_options,
        .page = {"bloomGroup", "Bloom", "Bloom", "Bloom", "Bloom"},
        .selector_name = "bloomProfileSelector",
        .selector_hint = "Choose Bloom Profile",
        .enabled_name = "bloomCorrectionEnabled",
        .tool_bit = tool_bits::bloom,
        .enabled_read = ReadAt::render_time,
        .mask_mode_name = "bloomMaskMode",
        .log_texts = {"Bloom::selector: No profile repo found: %s", "Bloom::selector: No profile repo found: %s",
                      "Bloom::update_state: No profile found with id: %s",
                      "Bloom::selector: No profile repo found: %s"},
        .define_params = define_params<bloom_params, states::Bloom>,
        .bind_params = bind_params<bloom_params, BloomContext, states::Bloom>,
        .mask_mode_kept_when_absent = true,
    };
    return tool;
}

template class ProfileToolContext<states::Bloom>;

}  // namespace velotone::ofx
