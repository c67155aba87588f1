#include "host/software_gpu.h"

#include "gpu/cpu/device.h"

namespace velotone::host {

SoftwareGpu::SoftwareGpu() : queue_(cpu::Device::system_default().new_command_queue()) {}

SoftwareGpu::~SoftwareGpu() = default;

void* SoftwareGpu::command_queue() { return queue_.get(); }

void* SoftwareGpu::wrap(float* pixels, size_t bytes) {
    auto buffer = cpu::Device::system_default().new_buffer_no_copy(pixels, bytes, cpu::StorageMode::shared);
    if (!buffer) {
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    void* handle = buffer.get();
    buffers_.emplace(handle, std::move(buffer));
    return handle;
}

void SoftwareGpu::release(void* buffer) {
    std::lock_guard lock(mutex_);
    buffers_.erase(buffer);
}

}  // namespace velotone::host
