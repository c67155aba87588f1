#include "gpu/device_cache.h"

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
    return device ? cpu::device_from_handle(device)->registry_id() : ~uint64_t(0);
}

std::string get_device_name(const void* device) {
    return device ? cpu::device_from_handle(device)->name() : std::string("unknown");
}

}  // namespace velotone
