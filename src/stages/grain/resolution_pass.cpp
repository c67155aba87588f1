/*
 * Picks one of two blur passes by resolution type, builds it for this single run with the stage's
 * queue, wait flag and library path, and drops it when the call returns.
 */
#include "stages/grain/resolution_pass.h"

#include <cmath>

#include "gpu/channels.h"
#include "gpu/kernels/fast_blur.h"
#include "gpu/kernels/unary_kernel.h"

namespace velotone::grain {

void run_resolution_pass(const Kernel& stage, uint32_t resolution_type, float radius,
                         const std::shared_ptr<TextureHolder>& source,
                         const std::shared_ptr<TextureHolder>& destination) {
    // Negative radii become 0 as well; the separate finite test is needed because NaN would pass
    // the comparison with zero.
    if (!std::isfinite(radius) || radius < 0.0f) radius = 0.0f;
    const void* queue = stage.get_command_queue();
    if (resolution_type == 0) {
        // Every plane filtered, written back through the full merge.
        OpticalResolution pass(queue, ChannelsTransform{}, 0, radius, stage.get_wait_completed(),
                               stage.get_library_path());
        pass.process(source, destination);
    } else {
        FastBlur pass(queue, nullptr, nullptr, FastBlur::Mode::gaussian, stage.get_wait_completed(), radius,
                      stage.get_library_path());
        pass.process(source, destination);
    }
}

}  // namespace velotone::grain
