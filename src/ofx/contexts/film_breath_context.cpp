/*
 * Supplies what the shared ProfileToolContext template needs to run as the film breath tool: a
 * table of the tool's own settings and a descriptor naming its record, page, selector, switch and
 * texts. There is no context class of its own; the template reaches the table through the two
 * function pointers in the descriptor. "Impact" has the strength role where the other settings are
 * custom, which is what sets it apart once a profile is chosen.
 */
#include "ofx/contexts/film_breath_context.h"

#include <tuple>

#include "states/tool_mask.h"

namespace velotone::ofx {

namespace {

using enum ProfileRole;

// The longest breath, whatever the record's length.
constexpr int longest_period = 120;

// clang-format off
const std::tuple film_breath_params{
    RangeParam{"filmBreathPeriod", "Period", "Breath Duration In Frames", custom, 1, longest_period,
               [](auto& r) -> auto& { return r.period; }},
    SettingParam{"filmBreathExposure", "Exposure", "Exposure Breath", custom, 1.0,
                 [](auto& r) -> auto& { return r.exposure.impact; }},
    SettingParam{"filmBreathContrast", "Tonal Contrast", "Tonal Contrast Breath", custom, 1.0,
                 [](auto& r) -> auto& { return r.contrast.impact; }},
    SettingParam{"filmBreathColor", "Color", "Color Breath", custom, 1.0,
                 [](auto& r) -> auto& { return r.color.impact; }},
    SettingParam{"filmBreathImpact", "Impact", "Total Impact Breath", strength, 1.0,
                 [](auto& r) -> auto& { return r.impact; }},
};
// clang-format on

}  // namespace

template <>
const ProfileTool<states::FilmBreath>& profile_tool<states::FilmBreath>() {
    // Built on the first call and kept until the program ends, so callers can hold the returned
    // reference.
    static const ProfileTool<states::FilmBreath> tool{
        .record = &State::film_breath,
        .page = {"filmBreath", "Film Breath", "Film Breath", "Film Breath", "Film Breath"},
        .selector_name = "filmBreathProfileSelector",
        .selector_hint = "Choose Film Breath profile",
        .enabled_name = "filmBreathEnabled",
        .tool_bit = tool_bits::film_breath,
        .enabled_read = ReadAt::current_value,
        .mask_mode_name = nullptr,
        .log_texts = {"FilmBreath::selector: No profile repo found: %s",
                      "FilmBreath::selector: No profile repo found: %s",
                      "FilmBreath::update_state: No profile found with id: %s",
                      "FilmBreath::selector: No profile repo found: %s"},
        .define_params = define_params<film_breath_params, states::FilmBreath>,
        .bind_params = bind_params<film_breath_params, FilmBreathContext, states::FilmBreath>,
        .changes_with_time = true,
    };
    return tool;
}

// The header declares this instantiation extern, so files including it rely on the one made here;
// without it their uses of the template's members would fail to link.
template class ProfileToolContext<states::FilmBreath>;

}  // namespace velotone::ofx
