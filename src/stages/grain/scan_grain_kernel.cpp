/*
 * Runs two passes on one destination: the resolution pass fills it from the source, then the grain
 * pass reads and rewrites that same texture. The order matters, because the grain pass does not
 * bind the source and would otherwise draw over whatever the destination held before. Slider
 * amounts, the radius and the noise size are computed from the stored record at each run, while
 * the options stay as derived when the State was last taken.
 */
#include "stages/grain/scan_grain_kernel.h"

#include "gpu/texture_holder.h"
#include "stages/grain/grain_engines.h"
#include "stages/grain/resolution_pass.h"
#include "stages/grain/scan_grain_arguments.h"

namespace velotone {

ScanGrainKernel::ScanGrainKernel(const void* command_queue, const State& state,
                                 const std::shared_ptr<TextureHolder>& source,
                                 const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                                 const std::string& library_path)
    : Kernel(command_queue, args::scan_grain::kernel, source, destination, wait_until_completed, library_path),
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
    // This method can also be called directly, so it repeats the destination check that process()
    // has already made.
    if (!destination) return {};
    namespace sg = args::scan_grain;
    const states::Grain& grain = record_.state.grain_options;
    encoder.set(destination, sg::source);
    encoder.set(destination, sg::destination);
    // On a 3840 x 2160 destination both frame ratios are 2, so the size is 4.8 times the
    // normalised scale.
    encoder.set(grain::scan_grain_size(grain, destination->get_width(), destination->get_height()), sg::size);
    // The half is applied after the quadratic mapping: a mapped 0.8 is bound as 0.4.
    encoder.set(0.5f * map_param_quadratic(grain::ranged(grain.amount)), sg::amount);
    encoder.set(map_param_quadratic(grain::ranged(grain.shadows)), sg::shadows);
    encoder.set(map_param_quadratic(grain::ranged(grain.midtones)), sg::midtones);
    encoder.set(map_param_quadratic(grain::ranged(grain.highlights)), sg::highlights);
    encoder.set(record_.options.cluster_size, sg::cluster_size);
    encoder.set(record_.options.int_b, sg::coloured);
    encoder.set(record_.options.color, sg::color);
    encoder.set(record_.options.rotation, sg::rotation);
    encoder.set(grain::draw_scan_grain_value(), sg::random);
    return {destination->get_width(), destination->get_height(), destination->get_depth()};
}

}  // namespace velotone
