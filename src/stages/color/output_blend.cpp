#include "stages/color/output_blend.h"

namespace velotone {

OutputBlendKernel::OutputBlendKernel(const void* command_queue, const State& state,
                                     const std::shared_ptr<TextureHolder>& unprocessed,
                                     const std::shared_ptr<TextureHolder>& source,
                                     const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                                     const std::string& library_path)
    : StateKernel(command_queue, "kernel_velotone_output_blend", state, source, destination, wait_until_completed,
                  library_path),
      unprocessed_(unprocessed) {}

OutputBlendKernel::~OutputBlendKernel() = default;

void OutputBlendKernel::setup(CommandEncoder& encoder) {
    if (unprocessed_) encoder.set(unprocessed_, 2);
    encoder.set(map_param_range(state_.output.opacity), 3);
}

}  // namespace velotone
