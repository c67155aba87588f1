/*
 * Turns a numeric resampling mode into a kernel name and builds the base Kernel with it. The name
 * is looked up while the base's arguments are evaluated, so a bad mode throws before the Kernel
 * constructor starts.
 */
#include "gpu/kernels/resample_kernel.h"

#include <array>
#include <stdexcept>

#include "gpu/kernels/resample_kernel_arguments.h"

namespace velotone {

namespace {
namespace rk = args::resample_kernel;
// The position in this table is the mode number, so reordering entries changes what callers get.
// The entries are strings because kernel_name returns a reference to one.
const std::array<std::string, 4> resampling_modes = {rk::bilinear_kernel, rk::bicubic_kernel, rk::smooth_bicubic_kernel,
                                                     rk::box_average_kernel};
}  // namespace

const std::string& ResampleKernel::kernel_name(uint32_t mode) {
    // The mode is unsigned, so a negative number converted to it is huge and is refused here as
    // well.
    if (mode >= resampling_modes.size())
        throw std::out_of_range("Resampling mode " + std::to_string(mode) + " names no kernel");
    return resampling_modes[mode];
}

ResampleKernel::ResampleKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                               const std::shared_ptr<TextureHolder>& destination, uint32_t mode,
                               bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue, kernel_name(mode), source, destination, wait_until_completed, library_path) {}

ResampleKernel::ResampleKernel(const void* command_queue, uint32_t mode, bool wait_until_completed,
                               const std::string& library_path)
    : Kernel(command_queue, kernel_name(mode), nullptr, nullptr, wait_until_completed, library_path) {}

ResampleKernel::~ResampleKernel() = default;

}  // namespace velotone
