/*
 * Binds the generic Kernel to the one pass kernel name, with textures given up front or left null
 * to be supplied later; running the pass is left to the base class.
 */
#include "gpu/kernels/pass_kernel.h"

#include "gpu/kernels/pass_kernel_arguments.h"

namespace velotone {

PassKernel::PassKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                       const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                       const std::string& library_path)
    : Kernel(command_queue, args::pass_kernel::kernel, source, destination, wait_until_completed, library_path) {}

PassKernel::PassKernel(const void* command_queue, bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue, args::pass_kernel::kernel, nullptr, nullptr, wait_until_completed, library_path) {}

PassKernel::~PassKernel() = default;

}  // namespace velotone
