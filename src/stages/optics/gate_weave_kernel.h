#pragma once

#include <memory>
#include <string>

#include "gpu/kernel.h"
#include "states/state.h"

namespace velotone {

// The frame's weave in the gate: "kernel_gate_weave" redraws the picture
// moved by the gate-weave record's "translate_x" and "translate_y"
// (fractions of the frame), turned by "angle" radians and zoomed by
// 1 / "scale", the values the time curves wrote into the State for this
// frame. Run in place, it first copies the source into a temporary and
// weaves from that.
class GateWeaveKernel : public Kernel {
public:
    GateWeaveKernel(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
                    const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                    const std::string& library_path);
    ~GateWeaveKernel() override;

    void set_state(const State& state);
    const State& get_state() const { return state_; }

    // Needs a source and a destination; without either it does nothing.
    void process() override;
    using Kernel::process;

private:
    State state_;
};

}  // namespace velotone
