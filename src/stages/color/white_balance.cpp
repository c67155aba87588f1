/*
 * Supplies the white balance kernel with temperature and tint, taken from the stage's State copy
 * at every setup, so set_state between runs is enough to change them.
 */
#include "stages/color/white_balance.h"

#include "stages/color/white_balance_arguments.h"

namespace velotone {

WBKernel::WBKernel(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
                   const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                   const std::string& library_path)
    : StateKernel(command_queue, args::white_balance::kernel, state, source, destination, wait_until_completed,
                  library_path) {}

WBKernel::~WBKernel() = default;

void WBKernel::setup(CommandEncoder& encoder) {
    namespace wb = args::white_balance;
    // Both stored values go through map_param_range first, since the kernel expects -0.8 to 0.8
    // with 0 neutral.
    encoder.set(map_param_range(state_.input.wb.temperature), wb::temperature);
    encoder.set(map_param_range(state_.input.wb.tint), wb::tint);
}

}  // namespace velotone
