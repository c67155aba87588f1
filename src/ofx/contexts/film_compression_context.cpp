/*
 * Binds four sliders and an enable switch to the film compression record and writes them there for
 * each render. Unlike the sliders' page, which is always defined, the parameters themselves depend
 * on the tool mask. disable() works through the same bindings as update_state(), but switches the
 * record off instead of filling it.
 */
#include "ofx/contexts/film_compression_context.h"

#include <tuple>

#include "ofx/contexts/profile_params.h"
#include "states/tool_mask.h"

namespace velotone::ofx {

namespace {

using enum ProfileRole;

// The sliders step by the single-precision 0.1.
constexpr double step = double(0.1f);

// clang-format off
const std::tuple film_compression_params{
    SettingParam{"compressionLevel", "Impact", "Impact", custom_only, step,
                 [](auto& r) -> auto& { return r.impact; }},
    SettingParam{"compressionWhitePoint", "White Point", "White Point", custom_only, step,
                 [](auto& r) -> auto& { return r.white_point; }},
    SettingParam{"compressionToneRange", "Tonal Range", "Tonal Range", custom_only, step,
                 [](auto& r) -> auto& { return r.range; }},
    SettingParam{"compressionPreserveSaturation", "Color Density", "Color Density", custom_only, step,
                 [](auto& r) -> auto& { return r.color_density; }},
    enable_switch("filmCompressionGroupEnabled", ReadAt::render_time, Absent::zero),
};
// clang-format on

}  // namespace

FilmCompressionContext::FilmCompressionContext(uint32_t tool_mask, uint32_t second_mask,
                                               const std::shared_ptr<platform::User>& user, OFX::ImageEffect* effect)
    : EffectContext(tool_mask, second_mask, user, effect) {
    bind_params<film_compression_params>(*this, params_);
}

void FilmCompressionContext::define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) {
    OFX::PageParamDescriptor* page =
        define_page_param(desc, "filmCompressionGroup", "Film Compression", "Film Compression");
    page->setLabels("Film Compression", "Film Compression", "Processing Film Compression");
    EffectContext::define(desc, context);
    // With the tool's bit clear the page stays without these parameters, though the constructor
    // still binds the table; the bindings therefore have to cope with parameters that were never
    // defined.
    if ((tool_mask() & tool_bits::film_compression) == 0) return;
    define_params<film_compression_params>(desc, page, default_state().film_compression);
}

State FilmCompressionContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    // The same result whichever parameter or reason brought the call, since neither is looked at.
    params_.switch_off(state.film_compression);
    return state;
}

State FilmCompressionContext::update_state(State state, const OFX::RenderArguments& args) {
    // The enable switch is read at the render time like the sliders, so a switch keyed off at
    // frame 50 takes effect from that frame.
    params_.write(state.film_compression, args.time);
    return state;
}

}  // namespace velotone::ofx
