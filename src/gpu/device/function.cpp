/*
 * Runs a kernel by opening a command buffer on the command's queue, letting the caller bind
 * arguments, and dispatching the thread groups. Both execute overloads end in dispatch and differ
 * only in where the size comes from: the block's result or the caller. The pipeline is fetched
 * once at construction, so a missing library or kernel throws there and not at the first execute.
 */
#include "gpu/device/function.h"

#include <stdexcept>

#include "base/error.h"
#include "gpu/command.h"
#include "gpu/cpu/device.h"
#include "gpu/device/dispatch_encoder.h"

namespace velotone::device {

using Encoder = velotone::CommandEncoder;

Function::Function(impl::CommandState* command, const std::string& kernel_name, const std::string& library_path)
    : command_(command),
      kernel_name_(kernel_name),
      library_path_(library_path),
      pipeline_(find_or_build_pipeline(command->get_command_queue(), kernel_name, library_path)) {}

std::size_t Function::get_max_threads_per_threadgroup() const {
    return pipeline_.state->max_total_threads_per_threadgroup();
}

// Borrows the encoder's arithmetic with a null compute encoder, so a size can be asked for without
// opening a command buffer.
Encoder::ComputeSize Function::ask_compute_size(std::size_t width, std::size_t height, std::size_t depth) const {
    device::DispatchEncoder sizer(command_, pipeline_.state.get(), nullptr);
    return sizer.ask_compute_size(width, height, depth);
}

void Function::execute(const std::function<Encoder::Size(Encoder&)>& block) const {
    // Checked before any command buffer is opened.
    if (!block) throw std::bad_function_call();
    // The block binds its arguments and returns a size in threads, which is then turned into
    // groups.
    dispatch([&](Encoder& encoder) { return encoder.ask_compute_size(block(encoder)); });
}

void Function::execute(Encoder::ComputeSize size, const std::function<void(Encoder&)>& block) const {
    // An empty block means nothing is dispatched, while the other overload throws for one.
    if (!block) return;
    dispatch([&](Encoder& encoder) {
        block(encoder);
        return size;
    });
}

void Function::dispatch(const std::function<Encoder::ComputeSize(Encoder&)>& sizer) const {
    cpu::CommandQueue* queue = command_->get_queue();
    if (!queue) throw std::runtime_error(error_message_format("Kernel %s has no command queue", kernel_name_.c_str()));
    auto command_buffer = queue->command_buffer();
    auto compute_encoder = command_buffer->compute_command_encoder();
    compute_encoder->set_compute_pipeline_state(pipeline_.state);
    device::DispatchEncoder encoder(command_, pipeline_.state.get(), compute_encoder.get());
    // Runs the caller's bindings, so it has to come after the pipeline is set and before the
    // groups are dispatched.
    const Encoder::ComputeSize size = sizer(encoder);
    compute_encoder->dispatch_threadgroups(
        {uint32_t(size.grid.width), uint32_t(size.grid.height), uint32_t(size.grid.depth)},
        {uint32_t(size.threads.width), uint32_t(size.threads.height), uint32_t(size.threads.depth)});
    compute_encoder->end_encoding();
    command_buffer->commit();
    if (command_->wait_until_completed.load()) command_buffer->wait_until_completed();
    // Without the wait above, this sees only a failure already known just after the commit.
    if (command_buffer->status() == cpu::CommandBuffer::Status::error)
        throw std::runtime_error(
            error_message_format("Kernel %s failed: %s", kernel_name_.c_str(), command_buffer->error().c_str()));
}

}  // namespace velotone::device
