/*
 * Redraws the picture with the scale, shift and angle of the State's gate-weave record, over a
 * grid of the destination's size. A moved picture reads pixels from other places than the one it
 * writes, so the pass needs a source apart from its destination, and process() supplies one when
 * both are the same texture.
 */
#include "stages/optics/gate_weave_kernel.h"

#include "gpu/kernels/pass_kernel.h"
#include "gpu/texture_holder.h"
#include "stages/optics/gate_weave_kernel_arguments.h"

namespace velotone {

GateWeaveKernel::GateWeaveKernel(const void* command_queue, const State& state,
                                 const std::shared_ptr<TextureHolder>& source,
                                 const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                                 const std::string& library_path)
    : Kernel(command_queue, args::gate_weave_kernel::kernel, source, destination, wait_until_completed, library_path),
      state_(state) {}

GateWeaveKernel::~GateWeaveKernel() = default;

void GateWeaveKernel::set_state(const State& state) { state_ = state; }

void GateWeaveKernel::process() {
    const auto& source = get_source();
    const auto& destination = get_destination();
    if (!source || !destination) return;
    // The weave reads a copy when it runs in place.
    std::shared_ptr<TextureHolder> copy = source;
    // Compares the holders themselves: two separate textures with equal contents need no copy.
    if (source == destination) {
        copy = destination->get_desc().make(get_command_queue());
        PassKernel(get_command_queue(), source, copy, get_wait_completed(), "").process();
    }
    const states::GateWeave& weave = state_.gate_weave;
    execute([&](CommandEncoder& encoder) {
        namespace slots = args::gate_weave_kernel;
        // Binding the plain source here would, in place, let the kernel read pixels it has already
        // moved.
        encoder.set(copy, slots::source);
        encoder.set(destination, slots::destination);
        encoder.set(weave.scale, slots::scale);
        encoder.set(weave.translate_x, slots::translate_x);
        encoder.set(weave.translate_y, slots::translate_y);
        encoder.set(weave.angle, slots::angle);
        return CommandEncoder::Size{destination->get_width(), destination->get_height(), destination->get_depth()};
    });
}

}  // namespace velotone
