#include "gpu/kernels/pass_kernel.h"

namespace velotone {

namespace {
constexpr const char* pass_kernel_name = "kernel_velotone_pass";
}

PassKernel::PassKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                       const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                       const std::string& library_path)
    : Kernel(command_queue, pass_kernel_name, source, destination, wait_until_completed, library_path) {}

PassKernel::PassKernel(const void* command_queue, bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue, pass_kernel_name, nullptr, nullptr, wait_until_completed, library_path) {}

PassKernel::~PassKernel() = default;

}  // namespace velotone
