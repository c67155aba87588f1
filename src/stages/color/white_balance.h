#pragma once

#include "stages/color/state_kernel.h"

namespace velotone {

// Temperature and tint of the input tool (arguments:
// stages/color/white_balance_arguments.h): binds the mapped
// input/wb/temperature and input/wb/tint.
class WBKernel : public StateKernel {
public:
    WBKernel(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
             const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed = false,
             const std::string& library_path = "");
    ~WBKernel() override;

    void setup(CommandEncoder& encoder) override;
};

}  // namespace velotone
