#include "stages/color/white_balance.h"

namespace velotone {

WBKernel::WBKernel(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
                   const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                   const std::string& library_path)
    : StateKernel(command_queue, "kernel_white_balance", state, source, destination, wait_until_completed,
                  library_path) {}

WBKernel::~WBKernel() = default;

void WBKernel::setup(CommandEncoder& encoder) {
    encoder.set(map_param_range(state_.input.wb.temperature), 2);
    encoder.set(map_param_range(state_.input.wb.tint), 3);
}

}  // namespace velotone
