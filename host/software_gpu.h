#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "host/gpu_renderer.h"

namespace velotone::cpu {
class Buffer;
class CommandQueue;
}  // namespace velotone::cpu

namespace velotone::host {

// The software compute device as the host's GPU: one command queue of the
// device's own, and host pixels wrapped as device buffers in place. Work on
// this device has finished when its commit returns, so there is nothing to
// wait for after a render.
class SoftwareGpu : public GpuRenderer {
public:
    SoftwareGpu();
    ~SoftwareGpu() override;

    void* command_queue() override;
    void* wrap(float* pixels, size_t bytes) override;
    void release(void* buffer) override;
    void finish() override {}

private:
    std::shared_ptr<cpu::CommandQueue> queue_;
    std::mutex mutex_;
    std::map<void*, std::shared_ptr<cpu::Buffer>> buffers_;
};

}  // namespace velotone::host
