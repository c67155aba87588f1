#pragma once

#include <memory>

#include "gpu/command_encoder.h"

namespace velotone::cpu {
class ComputeCommandEncoder;
class ComputePipelineState;
}  // namespace velotone::cpu

namespace velotone::impl {
class CommandState;
}

namespace velotone::device {

// The binder of one dispatch: wraps the device's compute encoder and the
// pipeline. A transient encoder without a compute encoder only answers size
// questions; binding on it fails.
class DispatchEncoder : public velotone::CommandEncoder {
public:
    DispatchEncoder(impl::CommandState* command, const cpu::ComputePipelineState* pipeline_state,
                    cpu::ComputeCommandEncoder* compute_encoder)
        : command_(command), pipeline_state_(pipeline_state), compute_encoder_(compute_encoder) {}

    using velotone::CommandEncoder::ask_compute_size;
    using velotone::CommandEncoder::set;

    std::size_t get_max_threads_per_threadgroup() const override;
    // Groups of (E, M / E) threads when M <= 256, else (M / E, E), with M the
    // pipeline's thread limit and E its execution width; the grid counts
    // thread groups.
    ComputeSize ask_compute_size(std::size_t width, std::size_t height, std::size_t depth) override;
    void set(const std::shared_ptr<TextureHolder>& texture, int index) override;
    void set(const std::shared_ptr<MemoryHolder>& buffer, int index) override;
    void set(const void* bytes, std::size_t length, int index) override;

private:
    impl::CommandState* command_;
    const cpu::ComputePipelineState* pipeline_state_;
    cpu::ComputeCommandEncoder* compute_encoder_;
};

}  // namespace velotone::device
