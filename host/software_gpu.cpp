/*
 * Wraps host pixels as device buffers and keeps each one alive in a mutex-guarded map, keyed by
 * the address handed out as its handle, until that handle is released.
 */
#include "host/software_gpu.h"

#include "gpu/cpu/device.h"

namespace velotone::host {

namespace {

// The registry id of the host's device, apart from the process's own.
constexpr uint64_t kHostDeviceId = 0x486f737447707531;

}  // namespace

SoftwareGpu::SoftwareGpu()
    : device_(std::make_unique<cpu::Device>(kHostDeviceId, "Velotone CPU (host)")),
      queue_(device_->new_command_queue()) {}

// Defined here because destroying device_ needs the complete cpu::Device, which the header only
// forward-declares.
SoftwareGpu::~SoftwareGpu() = default;

void* SoftwareGpu::command_queue() { return queue_.get(); }

void* SoftwareGpu::wrap(float* pixels, size_t bytes) {
    // The buffer uses the caller's memory in place, so the pixels must outlive it.
    auto buffer = device_->new_buffer_no_copy(pixels, bytes, cpu::StorageMode::shared);
    if (!buffer) {
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    // Taken before the move below, which leaves buffer null.
    void* handle = buffer.get();
    buffers_.emplace(handle, std::move(buffer));
    return handle;
}

void SoftwareGpu::release(void* buffer) {
    std::lock_guard lock(mutex_);
    // Erasing an unknown handle, or the null of a failed wrap, does nothing.
    buffers_.erase(buffer);
}

void SoftwareGpu::plan_faults(uint64_t texture_fault, uint64_t dispatch_fault) {
    device_->plan_faults(texture_fault, dispatch_fault);
}

}  // namespace velotone::host
