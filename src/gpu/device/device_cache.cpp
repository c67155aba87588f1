/*
 * Keeps a set of ready command queues for each device and lends them out one borrower at a time. A
 * request finds the device's item by registry id, then marks a free entry as in use; returning the
 * queue searches the items for its owner and clears the mark. The list lock covers the search and
 * growth of the item list, while each item's own lock covers its marks. The list lock is released
 * before an item's lock is taken.
 */
#include "gpu/device/device_cache.h"

#include "gpu/cpu/device.h"

namespace velotone::device {

DeviceCacheItem::DeviceCacheItem(cpu::Device* device) : device_(device) {
    for (Entry& entry : entries_) entry.command_queue = device->new_command_queue();
}

// Returns null when every usable queue is lent; it neither waits nor creates another. The cache
// keeps ownership, so the borrower gives the pointer back instead of releasing it.
const void* DeviceCacheItem::get_next_free_command_queue() {
    std::lock_guard lock(lock_);
    for (Entry& entry : entries_) {
        // An entry whose queue the device refused is never lent.
        if (entry.in_use || !entry.command_queue) continue;
        entry.in_use = true;
        return entry.command_queue.get();
    }
    return nullptr;
}

void DeviceCacheItem::return_command_queue(const void* queue) {
    if (!queue) return;
    std::lock_guard lock(lock_);
    for (Entry& entry : entries_) {
        if (entry.command_queue.get() != queue) continue;
        // The mark does not record who borrowed the queue, so each loan must be returned exactly
        // once.
        entry.in_use = false;
        return;
    }
}

bool DeviceCacheItem::contains_command_queue(const void* queue) const {
    // An entry whose queue was refused holds null and would otherwise match. The loop needs no
    // lock because the queue pointers are set in the constructor and only the marks change
    // afterwards.
    if (!queue) return false;
    for (const Entry& entry : entries_)
        if (entry.command_queue.get() == queue) return true;
    return false;
}

DeviceCache& DeviceCache::instance() {
    static DeviceCache cache;
    return cache;
}

DeviceCache::DeviceCache() {
    for (cpu::Device* device : cpu::Device::all()) items_.push_back(std::make_unique<DeviceCacheItem>(device));
}

// Callers hold list_lock_, as this walks the list without locking.
DeviceCacheItem* DeviceCache::find(uint64_t registry_id) {
    for (auto& item : items_)
        if (item->gpu_device()->registry_id() == registry_id) return item.get();
    return nullptr;
}

const void* DeviceCache::device_with_registry_id(uint64_t registry_id) {
    std::lock_guard lock(list_lock_);
    DeviceCacheItem* item = find(registry_id);
    return item ? item->gpu_device() : nullptr;
}

const void* DeviceCache::device() { return device_with_registry_id(cpu::Device::system_default().registry_id()); }

const void* DeviceCache::command_queue_with_registry_id(uint64_t registry_id) {
    DeviceCacheItem* item = nullptr;
    {
        std::lock_guard lock(list_lock_);
        item = find(registry_id);
        if (!item) {
            // The device may have appeared since the cache was built, so the current devices are
            // searched and a match gets its own item.
            for (cpu::Device* device : cpu::Device::all()) {
                if (device->registry_id() != registry_id) continue;
                items_.push_back(std::make_unique<DeviceCacheItem>(device));
                item = items_.back().get();
                break;
            }
        }
    }
    // Used after the list lock is released: items are held by unique_ptr, so growth of the list
    // does not move them.
    return item ? item->get_next_free_command_queue() : nullptr;
}

const void* DeviceCache::command_queue() {
    return command_queue_with_registry_id(cpu::Device::system_default().registry_id());
}

void DeviceCache::return_command_queue_to_cache(const void* queue) {
    DeviceCacheItem* holder = nullptr;
    {
        std::lock_guard lock(list_lock_);
        for (auto& item : items_)
            if (item->contains_command_queue(queue)) {
                holder = item.get();
                break;
            }
    }
    if (holder) holder->return_command_queue(queue);
}

const void* gpu_device_cache::get_device(uint64_t registry_id) {
    return device_cache_->device_with_registry_id(registry_id);
}
const void* gpu_device_cache::get_default_device() { return device_cache_->device(); }
const void* gpu_device_cache::get_command_queue(uint64_t registry_id) {
    return device_cache_->command_queue_with_registry_id(registry_id);
}
const void* gpu_device_cache::get_default_command_queue() { return device_cache_->command_queue(); }
void gpu_device_cache::return_command_queue(const void* queue) { device_cache_->return_command_queue_to_cache(queue); }

}  // namespace velotone::device
