#include "stages/grain/scan_grain_kernel.h"

#include "gpu/texture_holder.h"
#include "stages/grain/grain_engines.h"
#include "stages/grain/resolution_pass.h"

namespace velotone {

ScanGrainKernel::ScanGrainKernel(const void* command_queue, const State& state,
                                 const std::shared_ptr<TextureHolder>& source,
                                 const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                                 const std::string& library_path)
    : Kernel(command_queue, "kernel_scan_grain", source, destination, wait_until_completed, library_path),
      record_(state) {}

ScanGrainKernel::~ScanGrainKernel() = default;

void ScanGrainKernel::set_state(const State& state) { record_.set_state(state); }

float ScanGrainKernel::get_canvas_ratio() const { return record_.canvas_ratio(get_destination()); }

float ScanGrainKernel::get_resolution_radius() const {
    return grain::scan_grain_resolution_radius(record_.state.grain_options, get_canvas_ratio());
}

void ScanGrainKernel::process() {
    const std::shared_ptr<TextureHolder> source = get_source(), destination = get_destination();
    if (!source || !destination) return;
    grain::run_resolution_pass(*this, record_.state.grain_options.resolution_type, get_resolution_radius(), source,
                               destination);
    execute([this](CommandEncoder& encoder) { return bind_grain_pass(encoder); });
}

CommandEncoder::Size ScanGrainKernel::bind_grain_pass(CommandEncoder& encoder) {
    const std::shared_ptr<TextureHolder>& destination = get_destination();
    if (!destination) return {};
    const states::Grain& grain = record_.state.grain_options;
    encoder.set(destination, 0);
    encoder.set(destination, 1);
    encoder.set(grain::scan_grain_size(grain, destination->get_width(), destination->get_height()), 2);
    encoder.set(0.5f * map_param_quadratic(grain::ranged(grain.amount)), 3);
    encoder.set(map_param_quadratic(grain::ranged(grain.shadows)), 4);
    encoder.set(map_param_quadratic(grain::ranged(grain.midtones)), 5);
    encoder.set(map_param_quadratic(grain::ranged(grain.highlights)), 6);
    encoder.set(record_.options.cluster_size, 7);
    encoder.set(record_.options.int_b, 8);
    encoder.set(record_.options.color, 9);
    encoder.set(record_.options.rotation, 10);
    encoder.set(grain::draw_scan_grain_value(), 11);
    return {destination->get_width(), destination->get_height(), destination->get_depth()};
}

}  // namespace velotone
