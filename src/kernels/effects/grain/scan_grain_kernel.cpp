/*
 * Adds scan grain to a picture in two steps: a resolution pass from source to destination, then a
 * grain pass on the destination in place. The settings are turned into derived options when they
 * are set, and the grain pass binds values from both. Without a source or a destination, process
 * does nothing.
 */
#include "kernels/effects/grain/scan_grain_kernel.h"

#include "gpu/texture_holder.h"
#include "kernels/effects/grain/grain_engines.h"
#include "kernels/effects/grain/resolution_pass.h"

namespace velotone {

ScanGrainKernel::ScanGrainKernel(const void* command_queue, const State& state,
                                 const std::shared_ptr<TextureHolder>& source,
                                 const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                                 const std::string& library_path)
    : Kernel(command_queue, "kernel_scan_grain", source, destination, wait_until_completed, library_path),
      state_(state),
      canvas_(grain::checked_canvas(state.grain_options.canvas_size)),
      options_(grain::derive_options(state.grain_options)) {}

ScanGrainKernel::~ScanGrainKernel() = default;

// The derived options are renewed with the state, as bind_grain_pass mixes both: amounts come from
// state_, cluster size, colour and rotation from options_.
void ScanGrainKernel::set_state(const State& state) {
    state_ = state;
    options_ = grain::derive_options(state_.grain_options);
}

float ScanGrainKernel::get_canvas_ratio() const {
    const auto& destination = get_destination();
    // With no destination there is no size to compare the canvas with, so the ratio is a neutral
    // 1.
    if (!destination) return 1.0f;
    return grain::canvas_ratio(canvas_, destination->get_width(), destination->get_height());
}

float ScanGrainKernel::get_resolution_radius() const {
    return grain::scan_grain_resolution_radius(state_.grain_options, get_canvas_ratio());
}

void ScanGrainKernel::process() {
    const std::shared_ptr<TextureHolder> source = get_source(), destination = get_destination();
    if (!source || !destination) return;
    // This has to run first: the grain pass binds no source, only what already stands in the
    // destination.
    grain::run_resolution_pass(*this, state_.grain_options.resolution_type, get_resolution_radius(), source, destination);
    execute([this](CommandEncoder& encoder) { return bind_grain_pass(encoder); });
}

CommandEncoder::Size ScanGrainKernel::bind_grain_pass(CommandEncoder& encoder) {
    const std::shared_ptr<TextureHolder>& destination = get_destination();
    if (!destination) return {};
    const states::Grain& grain = state_.grain_options;
    // Input and output are the same texture. The slot numbers from here to 11 must agree with the
    // arguments of kernel_scan_grain.
    encoder.set(destination, 0);
    encoder.set(destination, 1);
    encoder.set(grain::scan_grain_size(grain, destination->get_width(), destination->get_height()), 2);
    encoder.set(0.5f * map_param_quadratic(grain::ranged(grain.amount)), 3);
    encoder.set(map_param_quadratic(grain::ranged(grain.shadows)), 4);
    encoder.set(map_param_quadratic(grain::ranged(grain.midtones)), 5);
    encoder.set(map_param_quadratic(grain::ranged(grain.highlights)), 6);
    encoder.set(options_.cluster_size, 7);
    encoder.set(options_.int_b, 8);
    encoder.set(options_.color, 9);
    encoder.set(options_.rotation, 10);
    encoder.set(grain::draw_scan_grain_value(), 11);
    return {destination->get_width(), destination->get_height(), destination->get_depth()};
}

}  // namespace velotone
