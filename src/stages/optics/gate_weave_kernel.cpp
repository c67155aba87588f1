#include "stages/optics/gate_weave_kernel.h"

#include "gpu/kernels/pass_kernel.h"
#include "gpu/texture_holder.h"

namespace velotone {

namespace {
constexpr const char* gate_weave_kernel_name = "kernel_gate_weave";
}

GateWeaveKernel::GateWeaveKernel(const void* command_queue, const State& state,
                                 const std::shared_ptr<TextureHolder>& source,
                                 const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                                 const std::string& library_path)
    : Kernel(command_queue, gate_weave_kernel_name, source, destination, wait_until_completed, library_path),
      state_(state) {}

GateWeaveKernel::~GateWeaveKernel() = default;

void GateWeaveKernel::set_state(const State& state) { state_ = state; }

void GateWeaveKernel::process() {
    const auto& source = get_source();
    const auto& destination = get_destination();
    if (!source || !destination) return;
    // The weave reads a copy when it runs in place.
    std::shared_ptr<TextureHolder> copy = source;
    if (source == destination) {
        copy = destination->get_desc().make(get_command_queue());
        PassKernel(get_command_queue(), source, copy, get_wait_completed(), "").process();
    }
    const states::GateWeave& weave = state_.gate_weave;
    execute([&](CommandEncoder& encoder) {
        encoder.set(copy, 0);
        encoder.set(destination, 1);
        encoder.set(weave.scale, 2);
        encoder.set(weave.translate_x, 3);
        encoder.set(weave.translate_y, 4);
        encoder.set(weave.angle, 5);
        return CommandEncoder::Size{destination->get_width(), destination->get_height(), destination->get_depth()};
    });
}

}  // namespace velotone
