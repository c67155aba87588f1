#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "host/gpu_renderer.h"

namespace velotone::cpu {
class Buffer;
class CommandQueue;
class Device;
}  // namespace velotone::cpu

namespace velotone::host {

// The software compute device as the host's GPU: a device of the host's
// own with one command queue, and host pixels wrapped as device buffers in
// place. Work on this device has finished when its commit returns, so there
// is nothing to wait for after a render.
class SoftwareGpu : public GpuRenderer {
public:
    SoftwareGpu();
    ~SoftwareGpu() override;

    void* command_queue() override;
    void* wrap(float* pixels, size_t bytes) override;
    void release(void* buffer) override;
    void finish() override {}

    // From now on the texture_fault-th texture the device is asked for is
    // refused (out of memory) and its dispatch_fault-th compute dispatch
    // fails; 0 for none. For tests of a plug-in's failure handling.
    void plan_faults(uint64_t texture_fault, uint64_t dispatch_fault);

private:
    std::unique_ptr<cpu::Device> device_;
    std::shared_ptr<cpu::CommandQueue> queue_;
    std::mutex mutex_;
    std::map<void*, std::shared_ptr<cpu::Buffer>> buffers_;
};

}  // namespace velotone::host
