#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gpu/device/device_cache.h"

namespace velotone {

namespace impl {
class gpu_device_cache : public device::gpu_device_cache {};
}  // namespace impl

// The process-wide cache of devices with sixteen command queues each, lent
// one at a time to renders that the host gave no queue. Handles are native
// (cpu::Device* and cpu::CommandQueue*).
class gpu_device_cache {
public:
    gpu_device_cache();

    // Every device, whatever the filter.
    virtual std::vector<const void*> get_device_list();
    virtual std::vector<const void*> get_device_list(uint32_t filter);
    virtual const void* get_device(uint64_t registry_id);
    virtual const void* get_default_device();
    // A lent queue, or null when all sixteen are out or the device is unknown.
    virtual const void* get_command_queue(uint64_t registry_id);
    virtual const void* get_default_command_queue();
    // Gives a lent queue back; any other queue is ignored.
    virtual void return_command_queue(const void* queue);
    virtual ~gpu_device_cache() = default;

private:
    std::shared_ptr<impl::gpu_device_cache> impl_;
};

// The device's registry id; all bits set for a null device.
uint64_t get_device_id(const void* device);
// The device's name; "unknown" for a null device.
std::string get_device_name(const void* device);
// The device a native command queue runs on; null for a null queue.
const void* get_queue_device(const void* command_queue);
// A queue of the device that is never lent and lasts as long as the process,
// for what every queue of the device shares: the device's queues share its
// memory, and a texture made on this queue outlives the queues that use it.
// Null for a null device.
const void* get_resident_command_queue(const void* device);

}  // namespace velotone
