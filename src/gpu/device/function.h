#pragma once

#include <functional>
#include <string>

#include "gpu/command_encoder.h"
#include "gpu/device/pipeline.h"

namespace velotone::impl {
class CommandState;
}

namespace velotone::device {

// Runs one named kernel: its pipeline comes from the pipeline cache when the
// Function is made; every execute is one dispatch in a command buffer of its
// own, committed at once and waited for when the command says so.
class Function {
public:
    Function(impl::CommandState* command, const std::string& kernel_name, const std::string& library_path);

    void execute(const std::function<velotone::CommandEncoder::Size(velotone::CommandEncoder&)>& block) const;
    void execute(velotone::CommandEncoder::ComputeSize size,
                 const std::function<void(velotone::CommandEncoder&)>& block) const;

    std::size_t get_max_threads_per_threadgroup() const;
    velotone::CommandEncoder::ComputeSize ask_compute_size(std::size_t width, std::size_t height,
                                                           std::size_t depth) const;

    const std::string& get_name() const { return kernel_name_; }
    const std::string& get_library_path() const { return library_path_; }
    const std::vector<Argument>& get_arguments() const { return pipeline_.arguments; }
    const Pipeline& get_pipeline() const { return pipeline_; }

private:
    void dispatch(const std::function<velotone::CommandEncoder::ComputeSize(velotone::CommandEncoder&)>& sizer) const;

    impl::CommandState* command_;
    std::string kernel_name_;
    std::string library_path_;
    Pipeline pipeline_;
};

}  // namespace velotone::device
