/*
 * Supplies the film grain tool purely as data: a table of parameters whose accessors lead into the
 * grain record, and a ProfileTool description with the page, the selector, the switch, the tool
 * bit and the log texts. ProfileToolContext does the work from these. Unlike gate weave and
 * halation, grain derives no class of its own, as GrainContext is just another name for the
 * template's instantiation.
 */
#include "ofx/contexts/grain_context.h"

#include <tuple>

#include "states/tool_mask.h"

namespace velotone::ofx {

namespace {

using enum ProfileRole;

// clang-format off
const std::tuple grain_params{
    SettingParam{"grainSizeScale", "Size", "Apply Grain Size", custom, 0.01, [](auto& r) -> auto& { return r.scale; }},
    SettingParam{"grainAmount", "Amount", "Apply Total Grain Amount", strength, 1.0,
                 [](auto& r) -> auto& { return r.amount; }},
    // The record keeps this slider's range reversed (100..0).
    SettingParam{"grainResolutionFactor", "Film Resolution", "Apply Total Film Resolution", custom, 0.1,
                 [](auto& r) -> auto& { return r.resolution_factor; }, true},
    SettingParam{"grainShadows", "Shadows", "Apply Grain Shadows Amount", custom, 1.0,
                 [](auto& r) -> auto& { return r.shadows; }},
    SettingParam{"grainMidtones", "Midtones", "Apply Grain Midtones Amount", custom, 1.0,
                 [](auto& r) -> auto& { return r.midtones; }},
    SettingParam{"grainHighlights", "Highlights", "Apply Grain Highlights Amount", custom, 1.0,
                 [](auto& r) -> auto& { return r.highlights; }},
    SettingParam{"grainColorAmount", "Chroma", "Apply Grain Chroma Amount", custom, 1.0,
                 [](auto& r) -> auto& { return r.color; }},
    ChoiceParam{"grainResolutionType", "Film Type", "Film Type", custom,
                {{{"Negative", "Negative"}, {"Positive", "Positive"}}},
                [](auto& r) -> auto& { return r.resolution_type; }},
    ChoiceParam{"grainTypeGenerator", "Mode", "Generator Mode", custom,
                {{{"Analogue", "Analogue Grain"}, {"Noise", "Noise Grain"}}}, [](auto& r) -> auto& { return r.type; },
                0},
    RangeParam{"grainClusterSize", "Uniformity", "Apply Grain Uniformity Amount", custom_only, 0.4, 3.0,
               [](auto& r) -> auto& { return r.cluster_size; }, 0.001, true},
    SwitchParam{"grainIsClustered", "Clustered", custom_only, [](auto& r) -> auto& { return r.is_clustered; },
                ReadAt::render_time, nullptr, true},
};
// clang-format on

}  // namespace

// Definition and binding both take grain_params as a template argument, so a new entry in the
// table reaches the descriptor and the live instance together, under the same name.
template <>
const ProfileTool<states::Grain>& profile_tool<states::Grain>() {
    // A function-local static, so it is built once, on the first call, and its address stays valid
    // for the rest of the process. The accessors receive State::grain_options through `record`,
    // not the whole state.
    static const ProfileTool<states::Grain> tool{
        .record = &State::grain_options,
        .page = {"grainGroup", "Film Grain", "Film Grain Emulation", "Film Grain Emulation", "Film Grain"},
        .selector_name = "grainProfileSelector",
        .selector_hint = "Choose Film Grain Profile",
        .enabled_name = "grainEnabled",
        .tool_bit = tool_bits::grain,
        .enabled_read = ReadAt::render_time,
        .mask_mode_name = nullptr,
        .log_texts = {"Grain::update_selectors: No profile repo found: %s",
                      "GrainContext::update_state: grain profile repository not initialized",
                      "FilmGrain::update_state: No profile found with id: %s",
                      "GrainContext::changed_param: grain profile repository not initialized"},
        .define_params = define_params<grain_params, states::Grain>,
        .bind_params = bind_params<grain_params, GrainContext, states::Grain>,
        .changes_with_time = true,
    };
    // Returned by reference to const: the description is shared between instances, so nothing that
    // belongs to a single instance may be kept in it.
    return tool;
}

// As GrainContext is an alias, this instantiation is the whole class. The header's extern template
// keeps other units from instantiating it implicitly, so they rely on this line.
template class ProfileToolContext<states::Grain>;

}  // namespace velotone::ofx
