/*
 * Hands the blend kernel a second picture and the mapped opacity, while the base class takes care
 * of source and destination; both the State copy and the second picture can be replaced between
 * runs, because setup reads them afresh.
 */
#include "stages/color/output_blend.h"

#include "stages/color/output_blend_arguments.h"

namespace velotone {

OutputBlendKernel::OutputBlendKernel(const void* command_queue, const State& state,
                                     const std::shared_ptr<TextureHolder>& unprocessed,
                                     const std::shared_ptr<TextureHolder>& source,
                                     const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                                     const std::string& library_path)
    : StateKernel(command_queue, args::output_blend::kernel, state, source, destination, wait_until_completed,
                  library_path),
      unprocessed_(unprocessed) {}

OutputBlendKernel::~OutputBlendKernel() = default;

void OutputBlendKernel::setup(CommandEncoder& encoder) {
    namespace ob = args::output_blend;
    // A null holder is never bound; the kernel then copies its source, whatever the opacity.
    if (unprocessed_) encoder.set(unprocessed_, ob::unprocessed);
    encoder.set(map_param_range(state_.output.opacity), ob::opacity);
}

}  // namespace velotone
