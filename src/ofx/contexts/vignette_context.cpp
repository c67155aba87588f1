/*
 * Puts the vignette settings on the host's page and copies them into the State before a render.
 * Two tables of rows tie parameter names to fields of the vignette record, and the same rows serve
 * to define the parameters, to bind them on an instance and to write their values. The centre
 * stands outside both tables, so it is defined, fetched and written by hand. Results go to
 * state.vignette_options, while state.overscan is only read.
 */
#include "ofx/contexts/vignette_context.h"

#include <array>
#include <tuple>

#include "ofx/contexts/profile_params.h"
#include "states/tool_mask.h"

namespace velotone::ofx {

namespace {

using enum ProfileRole;

// Used both to define the centre and to fetch it. If the two names differed, the fetch would
// return null and the centre would no longer reach the State.
constexpr const char* position_name = "vignettePosition";

// The overscan's film orientation that runs the film horizontally.
constexpr int32_t horizontal_film = 1;

// The parameters before the centre on the page.
// clang-format off
const std::tuple vignette_params{
    SettingParam{"vignetteExposure", "Exposure", "Apply Vignette Exposure", custom_only, 1.0,
                 [](auto& r) -> auto& { return r.exposure; }},
    SettingParam{"vignetteGradientSize", "Size", "Apply Vignette Size", custom_only, 1.0,
                 [](auto& r) -> auto& { return r.gradient.size; }},
    SettingParam{"vignetteGradientFeather", "Feather", "Apply Vignette Feather", custom_only, 1.0,
                 [](auto& r) -> auto& { return r.gradient.feather; }},
    // Set while the user drags the centre; never shown.
    SwitchParam{.name = "vignettePositionInteraction",
                .label = "Interaction",
                .role = custom_only,
                .field = [](auto& r) -> auto& { return r.position.in_progress; },
                .when = ReadAt::render_time,
                .secret = true,
                .absent = Absent::zero},
    SettingParam{"vignetteRatio", "Aspect Ratio", "Apply Vignette Aspect Ratio", custom_only, 1.0,
                 [](auto& r) -> auto& { return r.ratio; }},
};
// clang-format on

// The switches after the centre.
// clang-format off
const std::tuple vignette_switches{
    SwitchParam{.name = "vignetteMaskMode",
                .label = "Mask Mode",
                .role = custom_only,
                .field = [](auto& r) -> auto& { return r.mask_view.mode; },
                .when = ReadAt::current_value,
                .animates = true,
                .absent = Absent::zero},
    enable_switch("vignetteEnabled", ReadAt::current_value, Absent::zero),
};
// clang-format on

}  // namespace

VignetteContext::VignetteContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                                 OFX::ImageEffect* effect)
    : EffectContext(tool_mask, second_mask, user, effect), position_(fetch_param<OFX::Double2DParam>(position_name)) {
    // Both tables are bound into the same params_, so one later write or switch_off works on the
    // rows of both.
    bind_params<vignette_params>(*this, params_);
    bind_params<vignette_switches>(*this, params_);
}

void VignetteContext::define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) {
    states::Vignette vignette = default_state().vignette_options;
    // A vignette bit in the second mask turns the tool on by default even where the default State
    // has it off. The change is made on a copy, since the default State is shared by the whole
    // process.
    vignette.enabled = vignette.enabled || (second_mask() & tool_bits::vignette) != 0;
    OFX::PageParamDescriptor* page = define_page_param(desc, "vignetteGroup", "Vignette", "Vignette");
    define_params<vignette_params>(desc, page, vignette);

    OFX::Double2DParamDescriptor* position = desc.defineDouble2DParam(position_name);
    position->setLabel("Center");
    position->setHint("Position of Vignette Center");
    position->setDefault(vignette.position.coord[0], vignette.position.coord[1]);
    position->setRange(-1.0, -1.0, 1.0, 1.0);
    position->setDisplayRange(-1.0, -1.0, 1.0, 1.0);
    position->setIncrement(0.01);
    if (position->getHostHasNativeOverlayHandle()) position->setUseHostNativeOverlayHandle(true);
    page->addChild(*position);

    define_params<vignette_switches>(desc, page, vignette);
}

State VignetteContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    params_.switch_off(state.vignette_options);
    return state;
}

State VignetteContext::update_state(State state, const OFX::RenderArguments& args) {
    states::Vignette& vignette = state.vignette_options;
    const double t = args.time;
    params_.write(vignette, t);
    // Without the parameter the centre already in the State stays as it is.
    if (position_) {
        double x = 0.0, y = 0.0;
        position_->getValueAtTime(t, x, y);
        const states::Overscan& overscan = state.overscan;
        // Looks at the overscan as it stands in the State passed in, so that record has to be up
        // to date before this call.
        const bool turned = overscan.present && overscan.enabled && overscan.film_orientation == horizontal_film;
        // A quarter turn: with a horizontal film a centre at (0.5, 0.2) becomes (0.2, -0.5);
        // otherwise it stays (0.5, 0.2). As the range is -1 to 1 on both axes, the turned centre
        // stays within it.
        vignette.position.coord = turned ? std::array{float(y), float(-x)} : std::array{float(x), float(y)};
    }
    return state;
}

}  // namespace velotone::ofx
