/*
 * Passes the camera exposure and the developer settings from the stage's State copy to one kernel,
 * reading them at each setup so that a replaced State takes effect at the next run.
 */
#include "stages/color/source_boost.h"

#include "stages/color/source_boost_arguments.h"

namespace velotone {

SourceBoost::SourceBoost(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
                         const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                         const std::string& library_path)
    : StateKernel(command_queue, args::source_boost::kernel, state, source, destination, wait_until_completed,
                  library_path) {}

SourceBoost::~SourceBoost() = default;

void SourceBoost::setup(CommandEncoder& encoder) {
    const states::Developer& developer = state_.input.developer;
    namespace sb = args::source_boost;
    // Bound as stored, without map_param_range, unlike the four developer values below.
    encoder.set(state_.input.camera.exposure.compensation, sb::exposure);
    encoder.set(map_param_range(developer.contrast), sb::contrast);
    encoder.set(map_param_range(developer.midtone_point), sb::midtone_point);
    encoder.set(map_param_range(developer.color_contrast), sb::color_contrast);
    encoder.set(map_param_range(developer.color_boost), sb::color_boost);
    // The developer values are bound even when it is off; the kernel decides by this flag, so the
    // exposure still applies.
    encoder.set(developer.enabled, sb::developer_enabled);
}

}  // namespace velotone
