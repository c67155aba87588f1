/*
 * Checks how command queues are lent out and taken back, and how devices, queues and ids lead to
 * one another. A queue is lent to one borrower at a time and becomes available again only once it
 * is returned; when all are out, the answer is null. The tests borrow until nothing is left, then
 * return chosen queues and watch which one comes next. One test works on a single cache item over
 * a device told to refuse a queue.
 */
#include "gpu/device_cache.h"

#include <gtest/gtest.h>

#include <set>

#include "gpu/cpu/device.h"
#include "gpu/device/device_cache.h"

namespace velotone {
namespace {

TEST(DeviceCache, LendsSixteenQueuesLowestFreeFirst) {
    gpu_device_cache cache;
    const uint64_t id = get_device_id(cache.get_default_device());
    std::vector<const void*> lent;
    for (int i = 0; i < 16; ++i) lent.push_back(cache.get_command_queue(id));
    // Sixteen distinct pointers could still include one null, so nulls are counted separately.
    EXPECT_EQ(std::set<const void*>(lent.begin(), lent.end()).size(), 16u);
    EXPECT_EQ(std::count(lent.begin(), lent.end(), nullptr), 0);
    EXPECT_EQ(cache.get_command_queue(id), nullptr);

    // Queue 7 comes back before queue 3, yet 3 is lent first: position decides, not the order of
    // return. The default queue is drawn from the same sixteen.
    cache.return_command_queue(lent[7]);
    cache.return_command_queue(lent[3]);
    EXPECT_EQ(cache.get_command_queue(id), lent[3]);
    EXPECT_EQ(cache.get_default_command_queue(), lent[7]);

    // Returning a queue the cache never lent, or one already back, changes nothing.
    auto stranger = cpu::Device::system_default().new_command_queue();
    cache.return_command_queue(stranger.get());
    cache.return_command_queue(lent[5]);
    // If the second return freed another queue, the request after lent[5] would not answer null.
    cache.return_command_queue(lent[5]);
    EXPECT_EQ(cache.get_command_queue(id), lent[5]);
    EXPECT_EQ(cache.get_command_queue(id), nullptr);
    for (const void* queue : lent) cache.return_command_queue(queue);
}

// A device that refuses some of the queues: the item lends each queue it
// has once, never null while a queue is free, and a null given back frees
// nothing.
TEST(DeviceCache, QueuesTheDeviceRefusedAreNeverLent) {
    // The refused creation is the first, one in between, or the last, so the gap falls at either
    // end or inside the item.
    for (const uint64_t refused : {uint64_t(1), uint64_t(3), uint64_t(16)}) {
        SCOPED_TRACE(refused);
        cpu::Device device(0x5eed, "refusing");
        device.plan_faults(0, 0, refused);
        device::DeviceCacheItem item(&device);
        std::vector<const void*> lent;
        // One queue is missing, so the loop stops one short of queue_count: fifteen requests must
        // all succeed.
        for (std::size_t i = 0; i + 1 < device::DeviceCacheItem::queue_count; ++i)
            lent.push_back(item.get_next_free_command_queue());
        EXPECT_EQ(std::count(lent.begin(), lent.end(), nullptr), 0);
        EXPECT_EQ(std::set<const void*>(lent.begin(), lent.end()).size(), device::DeviceCacheItem::queue_count - 1);
        EXPECT_EQ(item.get_next_free_command_queue(), nullptr) << "fifteen queues, all lent";
        EXPECT_FALSE(item.contains_command_queue(nullptr));

        item.return_command_queue(nullptr);
        EXPECT_EQ(item.get_next_free_command_queue(), nullptr);
        // After the null was given back, returning one real queue must make exactly that one
        // available, once.
        item.return_command_queue(lent[4]);
        EXPECT_EQ(item.get_next_free_command_queue(), lent[4]);
        EXPECT_EQ(item.get_next_free_command_queue(), nullptr);
    }
}

TEST(DeviceCache, KnowsOneDeviceAndAnswersNullForUnknownIds) {
    gpu_device_cache cache;
    for (uint32_t filter : {0u, 2u, 6u, 0xffffffffu}) EXPECT_EQ(cache.get_device_list(filter).size(), 1u);
    const void* device = cache.get_default_device();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(get_device_name(device), "Velotone CPU");
    EXPECT_EQ(cache.get_device(get_device_id(device)), device);
    EXPECT_EQ(cache.get_device(12345), nullptr);
    EXPECT_EQ(cache.get_command_queue(12345), nullptr);
    EXPECT_EQ(cache.get_device_list().size(), 1u);
    // A null device gets the id with all bits set, and a fixed name, instead of a failure.
    EXPECT_EQ(get_device_id(nullptr), ~uint64_t(0));
    EXPECT_EQ(get_device_name(nullptr), "unknown");
}

// Every queue knows its device; each device has one resident queue of its
// own, which the cache never lends.
TEST(DeviceCache, ADeviceHasOneResidentQueueBesideTheLentOnes) {
    gpu_device_cache cache;
    const void* device = cache.get_default_device();
    const void* lent = cache.get_default_command_queue();
    // This queue is made by the device directly, without the cache, and must still lead back to
    // the same device pointer.
    auto own = cpu::Device::system_default().new_command_queue();
    EXPECT_EQ(get_queue_device(lent), device);
    EXPECT_EQ(get_queue_device(own.get()), device);
    EXPECT_EQ(get_queue_device(nullptr), nullptr);
    const void* resident = get_resident_command_queue(device);
    ASSERT_NE(resident, nullptr);
    // A second request gives the same queue, so callers share it and have nothing to return.
    EXPECT_EQ(get_resident_command_queue(device), resident);
    EXPECT_EQ(get_queue_device(resident), device);
    EXPECT_NE(resident, lent);
    EXPECT_EQ(get_resident_command_queue(nullptr), nullptr);
    cache.return_command_queue(lent);
}

}  // namespace
}  // namespace velotone
