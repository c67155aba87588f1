#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gpu/cpu/library.h"
#include "gpu/cpu/resources.h"

namespace velotone::cpu {

class Device;
class CommandBuffer;

// One compute dispatch as it runs: the kernel's name and the argument slots
// bound to it (bit i: texture or buffer index i).
struct DispatchRecord {
    std::string kernel;
    uint32_t textures = 0;
    uint32_t buffers = 0;
};

// Commands go into command buffers through encoders and run when the
// buffer is committed, in commit order per queue. This device runs a
// committed buffer at once, on the committing thread with the worker pool,
// so a commit returns with the work done; wait_until_completed() is there
// for the callers that wait.
class CommandQueue {
public:
    explicit CommandQueue(Device* device) : device_(device) {}
    CommandQueue(const CommandQueue&) = delete;
    CommandQueue& operator=(const CommandQueue&) = delete;

    Device* device() const { return device_; }
    std::shared_ptr<CommandBuffer> command_buffer();
    // Compute dispatches run on this queue so far.
    uint64_t dispatch_count() const { return dispatches_.load(); }
    // Called with every dispatch that runs on this queue from now on, on the
    // thread that commits it (for tests and traces); an empty one stops.
    void set_dispatch_observer(std::function<void(const DispatchRecord&)> observer) {
        std::lock_guard lock(submission_);
        observer_ = std::move(observer);
    }

private:
    friend class CommandBuffer;
    friend class ComputeCommandEncoder;
    Device* device_;
    std::mutex submission_;
    std::atomic<uint64_t> dispatches_{0};
    std::function<void(const DispatchRecord&)> observer_;
};

class ComputeCommandEncoder;
class BlitCommandEncoder;

class CommandBuffer {
public:
    enum class Status { not_committed, completed, error };

    explicit CommandBuffer(CommandQueue* queue) : queue_(queue) {}

    CommandQueue* queue() const { return queue_; }
    std::shared_ptr<ComputeCommandEncoder> compute_command_encoder();
    std::shared_ptr<BlitCommandEncoder> blit_command_encoder();
    // Runs the recorded commands in order. A buffer runs once.
    void commit();
    void wait_until_completed() const {}
    Status status() const { return status_; }
    // What went wrong when the status is error.
    const std::string& error() const { return error_; }

private:
    friend class ComputeCommandEncoder;
    friend class BlitCommandEncoder;
    void record(std::function<void(std::string& error)> command) { commands_.push_back(std::move(command)); }

    CommandQueue* queue_;
    std::vector<std::function<void(std::string&)>> commands_;
    Status status_ = Status::not_committed;
    std::string error_;
};

// Binds a pipeline and its arguments and records dispatches. Bindings stay
// in place between dispatches of one encoder; binding again replaces.
class ComputeCommandEncoder {
public:
    explicit ComputeCommandEncoder(CommandBuffer* buffer) : buffer_(buffer) {}

    void set_compute_pipeline_state(const std::shared_ptr<ComputePipelineState>& pipeline) { pipeline_ = pipeline; }
    // Index outside 0..30 is ignored. Null unbinds.
    void set_texture(Texture* texture, int index);
    void set_buffer(Buffer* buffer, std::size_t offset, int index);
    void set_bytes(const void* bytes, std::size_t length, int index);
    void dispatch_threadgroups(Extent groups, Extent threads_per_group);
    void end_encoding() {}

    struct BufferBinding {
        std::shared_ptr<Buffer> buffer;
        std::size_t offset = 0;
        std::shared_ptr<std::vector<std::byte>> bytes;
    };

private:
    CommandBuffer* buffer_;
    std::shared_ptr<ComputePipelineState> pipeline_;
    std::array<std::shared_ptr<Texture>, abi::max_bindings> textures_{};
    std::array<BufferBinding, abi::max_bindings> buffers_{};
};

class BlitCommandEncoder {
public:
    explicit BlitCommandEncoder(CommandBuffer* buffer) : buffer_(buffer) {}

    // Copies `size` pixels between a buffer (rows `bytes_per_row` apart,
    // layers `bytes_per_image` apart, from `offset`) and a texture region.
    // A copy that would leave the buffer or the texture is not done and
    // the command buffer ends in error.
    void copy_buffer_to_texture(Buffer* source, std::size_t offset, std::size_t bytes_per_row,
                                std::size_t bytes_per_image, Extent size, Texture* destination, Origin origin);
    void copy_texture_to_buffer(Texture* source, Origin origin, Extent size, Buffer* destination, std::size_t offset,
                                std::size_t bytes_per_row, std::size_t bytes_per_image);
    // Host and device share memory: nothing to do.
    void synchronize_resource(const void*) {}
    void end_encoding() {}

private:
    CommandBuffer* buffer_;
};

}  // namespace velotone::cpu
