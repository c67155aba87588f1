/*
 * Converts a vignette record into the centre, radii, exposure, shape and opacity of a single pass.
 * setup derives them anew from the stored state each time it encodes, so a state given to
 * set_state counts from the next encoding on. While the mask is viewed or the position is being
 * moved, a preview overrides feather, exposure and opacity but keeps the record's centre, size and
 * ratio.
 */
#include "stages/optics/vignette_kernel.h"

#include <cmath>

#include "gpu/texture_holder.h"
#include "stages/optics/vignette_kernel_arguments.h"
#include "states/ranged_value.h"

namespace velotone {

namespace {

namespace vignette = args::vignette_kernel;

// A transition narrower than this counts as none.
constexpr float epsilon = 1.1920929e-7f;
// These keep the inner radius below the outer one when there is no feather: a radius of 0.5 gives
// 0.4999 and 0.501.
constexpr float inner_floor = 0.0001f;
constexpr float outer_floor = 0.001f;
// The mask preview shows a strong fall-off at full opacity.
constexpr float preview_exposure = -3.0f;

}  // namespace

VignetteKernel::VignetteKernel(const void* command_queue, const State& state,
                               const std::shared_ptr<TextureHolder>& source,
                               const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                               const std::string& library_path)
    : Kernel(command_queue, vignette::kernel, source, destination, wait_until_completed, library_path), state_(state) {}

VignetteKernel::~VignetteKernel() = default;

void VignetteKernel::set_state(const State& state) { state_ = state; }

VignetteKernel::Arguments VignetteKernel::arguments(const states::Vignette& record) {
    // A copy, because the preview overwrites the feather and the caller's record must stay as it
    // is.
    states::Vignette vignette = record;
    const bool preview = vignette.mask_view.mode || vignette.position.in_progress;
    if (preview) vignette.gradient.feather.value = vignette.gradient.feather.min;
    const float width = map_param_range(vignette.gradient.feather);
    const float radius = map_param_range(vignette.gradient.size);
    const bool has_width = std::fabs(width) > epsilon;
    Arguments arguments;
    // The feather extends to both sides of the radius, so the transition is twice its width:
    // radius 0.6 and width 0.2 run from 0.4 to 0.8.
    arguments.inner_radius = radius - (has_width ? width : inner_floor);
    arguments.outer_radius = radius + (has_width ? width : outer_floor);
    // Positions from -1 to 1 become 0 to 1 across the frame: 0 lands on 0.5, the middle.
    arguments.centre_x = (vignette.position.coord[0] + 1.0f) * 0.5f;
    arguments.centre_y = (vignette.position.coord[1] + 1.0f) * 0.5f;
    arguments.exposure = preview ? preview_exposure : vignette.exposure.get();
    arguments.opacity = preview ? 1.0f : map_param_range(vignette.opacity);
    // Recentres the mapped ratio so that 0.5 gives 0, the round shape, and 0.75 gives 0.5.
    arguments.ratio = (map_param_range(vignette.ratio) - 0.5f) * 2.0f;
    return arguments;
}

void VignetteKernel::setup(CommandEncoder& encoder) {
    const Arguments a = arguments(state_.vignette_options);
    const auto& source = get_source();
    encoder.set({a.centre_x, a.centre_y}, vignette::centre);
    encoder.set(a.inner_radius, vignette::inner_radius);
    encoder.set(a.outer_radius, vignette::outer_radius);
    encoder.set(a.exposure, vignette::exposure);
    encoder.set(a.ratio, vignette::ratio);
    encoder.set(a.opacity, vignette::opacity);
    for (const auto option : {vignette::option_a, vignette::option_b, vignette::option_c, vignette::option_d})
        encoder.set(0, option);
    // Without a source the width is bound as 0, so the argument is set in either case.
    encoder.set(int32_t(source ? source->get_width() : 0), vignette::source_width);
    // The viewport: the whole frame (no stage attaches a viewport record).
    encoder.set({0.0f, 0.0f}, vignette::viewport_first);
    encoder.set({1.0f, 1.0f}, vignette::viewport_second);
}

}  // namespace velotone
