#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gpu/command.h"
#include "gpu/command_encoder.h"
#include "gpu/device/pipeline.h"

namespace velotone {

namespace device {
class Function;
}
namespace impl {
using Function = device::Function;
}

// A Command that runs one named compute kernel of the kernel library. The
// pipeline is ready when the constructor returns (or it throws
// std::runtime_error); an empty library path means the default library.
class Function : public Command {
public:
    Function(const void* command_queue, const std::string& kernel_name, bool wait_until_completed,
             const std::string& library_path);
    ~Function() override;

    virtual std::size_t get_max_threads_per_threadgroup() const;
    virtual CommandEncoder::ComputeSize ask_compute_size(std::size_t width, std::size_t height,
                                                         std::size_t depth) const;
    virtual CommandEncoder::ComputeSize ask_compute_size(const CommandEncoder::Size& size) const;
    virtual CommandEncoder::ComputeSize ask_compute_size(const std::shared_ptr<TextureHolder>& texture) const;

    // One dispatch: `block` binds the arguments and returns the extent to
    // cover. An empty block throws std::bad_function_call before anything
    // is opened.
    void execute(const std::function<CommandEncoder::Size(CommandEncoder&)>& block) const;
    // One dispatch over a grid the caller gives; an empty block does nothing.
    void execute(CommandEncoder::ComputeSize size, const std::function<void(CommandEncoder&)>& block) const;

    const std::string& get_name() const;
    const std::string& get_library_path() const;
    const std::vector<device::Argument>& get_arguments() const;

private:
    std::shared_ptr<device::Function> function_impl_;
};

}  // namespace velotone
