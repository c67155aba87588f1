#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gpu/cpu/commands.h"
#include "gpu/cpu/library.h"
#include "gpu/cpu/resources.h"

namespace velotone::cpu {

// GPU family codes the device can be asked about.
enum class GpuFamily : uint32_t { apple3 = 1003, apple4 = 1004, apple5 = 1005, mac2 = 2002, mac_catalyst2 = 4002 };

// The software device: runs compute kernels of a kernel library on the CPU.
class Device {
public:
    Device(uint64_t registry_id, std::string name) : registry_id_(registry_id), name_(std::move(name)) {}
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // The process's devices: one, "Velotone CPU".
    static Device& system_default();
    static std::vector<Device*> all();

    uint64_t registry_id() const { return registry_id_; }
    const std::string& name() const { return name_; }
    bool has_unified_memory() const { return true; }
    bool supports_family(GpuFamily family) const { return family == GpuFamily::mac2; }

    // Null when the device refuses one (a planned fault).
    std::shared_ptr<CommandQueue> new_command_queue();
    // Null when the memory cannot be had. New contents are zero unless
    // `zero` is false (for callers that overwrite every byte at once).
    std::shared_ptr<Texture> new_texture(const TextureDescriptor& descriptor, bool zero = true);
    // Zero-filled unless `zero` is false (for callers that overwrite every
    // byte before anything reads it).
    std::shared_ptr<Buffer> new_buffer(std::size_t length, StorageMode storage, bool zero = true);
    std::shared_ptr<Buffer> new_buffer(const void* bytes, std::size_t length, StorageMode storage);
    // A buffer over memory owned by the caller, used in place.
    std::shared_ptr<Buffer> new_buffer_no_copy(void* memory, std::size_t length, StorageMode storage);
    std::shared_ptr<Library> new_library(const std::string& path, std::string& error) {
        return Library::open(path, error);
    }
    std::shared_ptr<ComputePipelineState> new_compute_pipeline_state(const std::shared_ptr<Function>& function,
                                                                     std::string& error);

    // Faults planned for testing the layers above, as a real device has
    // them, counted from this call on: the texture_fault-th new texture is
    // refused as when memory runs out, and the dispatch_fault-th compute
    // dispatch ends its command buffer in error, and the queue_fault-th new
    // command queue is refused; 0 plans none.
    void plan_faults(uint64_t texture_fault, uint64_t dispatch_fault, uint64_t queue_fault = 0);
    // Counts a dispatch about to run: true when it is the planned failure.
    bool dispatch_fails();

private:
    // One planned fault: the nth event counted from plan() on fails; 0
    // plans none.
    class PlannedFault {
    public:
        void plan(uint64_t nth) {
            seen_ = 0;
            nth_ = nth;
        }
        // Counts an event: true when it is the planned failure.
        bool hits() { return nth_.load(std::memory_order_relaxed) && ++seen_ == nth_.load(); }

    private:
        std::atomic<uint64_t> nth_{0};
        std::atomic<uint64_t> seen_{0};
    };

    uint64_t registry_id_;
    std::string name_;
    PlannedFault texture_fault_;
    PlannedFault dispatch_fault_;
    PlannedFault queue_fault_;
};

// The queue behind a native queue handle of the upper layers.
inline CommandQueue* queue_from_handle(const void* handle) {
    return const_cast<CommandQueue*>(static_cast<const CommandQueue*>(handle));
}
inline Texture* texture_from_handle(const void* handle) {
    return const_cast<Texture*>(static_cast<const Texture*>(handle));
}
inline Buffer* buffer_from_handle(const void* handle) {
    return const_cast<Buffer*>(static_cast<const Buffer*>(handle));
}
inline Device* device_from_handle(const void* handle) {
    return const_cast<Device*>(static_cast<const Device*>(handle));
}

}  // namespace velotone::cpu
