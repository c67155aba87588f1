#pragma once

#include "stages/color/state_kernel.h"

namespace velotone {

// Temperature and tint of the input tool ("kernel_white_balance"): binds
// the mapped input/wb/temperature at 2 and input/wb/tint at 3.
class WBKernel : public StateKernel {
public:
    WBKernel(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
             const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed = false,
             const std::string& library_path = "");
    ~WBKernel() override;

    void setup(CommandEncoder& encoder) override;
};

}  // namespace velotone
