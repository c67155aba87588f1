#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace velotone::cpu {
class CommandQueue;
class Device;
}  // namespace velotone::cpu

namespace velotone::device {

// The command queues of one device: sixteen, made with the item, lent one
// at a time (lowest free first) under the item's lock. A queue the device
// refuses leaves its entry empty: the entry is never lent, and null is never
// taken back.
class DeviceCacheItem {
public:
    static constexpr std::size_t queue_count = 16;

    explicit DeviceCacheItem(cpu::Device* device);

    cpu::Device* gpu_device() const { return device_; }
    // Null when every queue is lent.
    const void* get_next_free_command_queue();
    // Frees the queue when it is lent; a queue that is not lent is left alone.
    void return_command_queue(const void* queue);
    bool contains_command_queue(const void* queue) const;

private:
    struct Entry {
        std::shared_ptr<cpu::CommandQueue> command_queue;
        bool in_use = false;
    };

    cpu::Device* device_;
    std::array<Entry, queue_count> entries_;
    std::mutex lock_;
};

// The process-wide cache of devices and their queues.
class DeviceCache {
public:
    static DeviceCache& instance();

    const void* device_with_registry_id(uint64_t registry_id);
    const void* device();
    const void* command_queue_with_registry_id(uint64_t registry_id);
    const void* command_queue();
    void return_command_queue_to_cache(const void* queue);

private:
    DeviceCache();
    DeviceCacheItem* find(uint64_t registry_id);

    std::vector<std::unique_ptr<DeviceCacheItem>> items_;
    std::mutex list_lock_;
};

class gpu_device_cache {
public:
    virtual const void* get_device(uint64_t registry_id);
    virtual const void* get_default_device();
    virtual const void* get_command_queue(uint64_t registry_id);
    virtual const void* get_default_command_queue();
    virtual void return_command_queue(const void* queue);
    virtual ~gpu_device_cache() = default;

protected:
    DeviceCache* device_cache_ = &DeviceCache::instance();
};

}  // namespace velotone::device
