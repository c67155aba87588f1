#pragma once

#include <memory>
#include <string>

#include "gpu/kernel.h"
#include "states/state.h"

namespace velotone {

// A kernel that takes its settings from its own copy of the State, bound at
// every run by the subclass's setup.
class StateKernel : public Kernel {
public:
    StateKernel(const void* command_queue, const std::string& kernel_name, const State& state,
                const std::shared_ptr<TextureHolder>& source, const std::shared_ptr<TextureHolder>& destination,
                bool wait_until_completed, const std::string& library_path)
        : Kernel(command_queue, kernel_name, source, destination, wait_until_completed, library_path), state_(state) {}

    // Replaces the State copy for the next run.
    void set_state(const State& state) { state_ = state; }
    const State& get_state() const { return state_; }

protected:
    State state_;
};

}  // namespace velotone
