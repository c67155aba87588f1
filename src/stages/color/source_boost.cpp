#include "stages/color/source_boost.h"

namespace velotone {

SourceBoost::SourceBoost(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
                         const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                         const std::string& library_path)
    : StateKernel(command_queue, "kernel_velotone_source_boost", state, source, destination, wait_until_completed,
                  library_path) {}

SourceBoost::~SourceBoost() = default;

void SourceBoost::setup(CommandEncoder& encoder) {
    const states::Developer& developer = state_.input.developer;
    encoder.set(state_.input.camera.exposure.compensation, 2);
    encoder.set(map_param_range(developer.contrast), 3);
    encoder.set(map_param_range(developer.midtone_point), 4);
    encoder.set(map_param_range(developer.color_contrast), 5);
    encoder.set(map_param_range(developer.color_boost), 6);
    encoder.set(developer.enabled, 7);
}

}  // namespace velotone
