/*
 * Gives the rest of the program devices and command queues as opaque handles, forwarding the cache
 * calls to the implementation object. Free functions answer questions about a handle, and one of
 * them keeps a long-lived queue per device. Those resident queues are separate from the lent ones
 * and are not handed back.
 */
#include "gpu/device_cache.h"

#include <mutex>

#include "gpu/cpu/device.h"

namespace velotone {

gpu_device_cache::gpu_device_cache() : impl_(std::make_shared<impl::gpu_device_cache>()) {}

std::vector<const void*> gpu_device_cache::get_device_list() { return get_device_list(6); }

std::vector<const void*> gpu_device_cache::get_device_list(uint32_t) {
    std::vector<const void*> devices;
    for (cpu::Device* device : cpu::Device::all()) devices.push_back(device);
    return devices;
}

const void* gpu_device_cache::get_device(uint64_t registry_id) { return impl_->get_device(registry_id); }
const void* gpu_device_cache::get_default_device() { return impl_->get_default_device(); }
const void* gpu_device_cache::get_command_queue(uint64_t registry_id) { return impl_->get_command_queue(registry_id); }
const void* gpu_device_cache::get_default_command_queue() { return impl_->get_default_command_queue(); }
void gpu_device_cache::return_command_queue(const void* queue) { impl_->return_command_queue(queue); }

uint64_t get_device_id(const void* device) {
    // A null device gets the id with all 64 bits set.
    return device ? cpu::device_from_handle(device)->registry_id() : ~uint64_t(0);
}

std::string get_device_name(const void* device) {
    return device ? cpu::device_from_handle(device)->name() : std::string("unknown");
}

const void* get_queue_device(const void* command_queue) {
    return command_queue ? cpu::queue_from_handle(command_queue)->device() : nullptr;
}

const void* get_resident_command_queue(const void* device) {
    if (!device) return nullptr;
    struct Resident {
        cpu::Device* device;
        std::shared_ptr<cpu::CommandQueue> queue;
    };
    // Guards both the search and the insertion, so two threads asking first for the same device
    // share one queue.
    static std::mutex mutex;
    // Never destroyed, so that what was made on these queues may be released
    // at exit in any order.
    static auto* queues = new std::vector<Resident>;
    const std::lock_guard lock(mutex);
    for (const Resident& resident : *queues)
        if (resident.device == device) return resident.queue.get();
    cpu::Device* owner = cpu::device_from_handle(device);
    // The raw pointer stays valid when the vector grows: only the shared_ptr moves, and entries
    // are never removed.
    return queues->emplace_back(Resident{owner, owner->new_command_queue()}).queue.get();
}

}  // namespace velotone
