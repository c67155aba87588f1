/*
 * Puts a named compute kernel behind the Command interface by forwarding to a device function
 * built once in the constructor. The size questions all end in the overload taking three numbers,
 * and both execute forms hand their block straight on.
 */
#include "gpu/function.h"

#include "gpu/device/function.h"
#include "gpu/texture_holder.h"

namespace velotone {

Function::Function(const void* command_queue, const std::string& kernel_name, bool wait_until_completed,
                   const std::string& library_path)
    : Command(command_queue, wait_until_completed),
      function_impl_(std::make_shared<device::Function>(command_impl().get(), kernel_name, library_path)) {}

Function::~Function() = default;

std::size_t Function::get_max_threads_per_threadgroup() const {
    return function_impl_->get_max_threads_per_threadgroup();
}

CommandEncoder::ComputeSize Function::ask_compute_size(std::size_t width, std::size_t height, std::size_t depth) const {
    return function_impl_->ask_compute_size(width, height, depth);
}

CommandEncoder::ComputeSize Function::ask_compute_size(const CommandEncoder::Size& size) const {
    // Goes through the virtual overload, so a subclass that overrides the three-number form
    // changes this answer too.
    return ask_compute_size(size.width, size.height, size.depth);
}

CommandEncoder::ComputeSize Function::ask_compute_size(const std::shared_ptr<TextureHolder>& texture) const {
    // The texture must not be null; one of 1920 by 1080 with depth 1 asks for (1920, 1080, 1).
    const TextureDesc desc = texture->get_desc();
    return ask_compute_size(desc.width, desc.height, desc.depth);
}

void Function::execute(const std::function<CommandEncoder::Size(CommandEncoder&)>& block) const {
    function_impl_->execute(block);
}

void Function::execute(CommandEncoder::ComputeSize size, const std::function<void(CommandEncoder&)>& block) const {
    function_impl_->execute(size, block);
}

const std::string& Function::get_name() const { return function_impl_->get_name(); }
const std::string& Function::get_library_path() const { return function_impl_->get_library_path(); }
const std::vector<device::Argument>& Function::get_arguments() const { return function_impl_->get_arguments(); }

}  // namespace velotone
