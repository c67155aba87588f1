/*
 * Lends the device cache's command queues to renders and limits how often memory warnings appear.
 * BorrowedQueue::next() tries the devices in turn and sleeps when none lends a queue; reset()
 * gives one back and wakes the sleepers. The cache, the return counter and the limiter are
 * function statics, shared by the whole process.
 */
#include "ofx/render_queue.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "gpu/device_cache.h"

namespace velotone::ofx {

namespace {

gpu_device_cache& device_cache() {
    static gpu_device_cache cache;
    return cache;
}

// Renders waiting for a queue sleep here; each queue given back wakes them.
struct QueueReturns {
    std::mutex mutex;
    std::condition_variable returned;
    uint64_t count = 0;
};

QueueReturns& queue_returns() {
    static QueueReturns returns;
    return returns;
}

}  // namespace

BorrowedQueue& BorrowedQueue::operator=(BorrowedQueue&& other) noexcept {
    if (this != &other) {
        reset();
        queue_ = other.queue_;
        other.queue_ = nullptr;
    }
    return *this;
}

BorrowedQueue BorrowedQueue::next() {
    // The machine's devices, asked for once.
    static const std::vector<const void*> devices = device_cache().get_device_list();
    static DeviceTurns turns;
    if (devices.empty()) return {};
    QueueReturns& returns = queue_returns();
    std::unique_lock lock(returns.mutex);
    for (;;) {
        // The next device in turn, then the others, until one lends a queue.
        for (std::size_t tried = 0; tried < devices.size(); ++tried) {
            const void* device = devices[turns.next(devices.size())];
            if (const void* queue = device_cache().get_command_queue(get_device_id(device)))
                return BorrowedQueue(queue);
        }
        // The lock has been held since before the tries, so a queue returned after a failed try
        // can raise the count only once wait() releases the lock. That wakeup can't be lost.
        const uint64_t seen = returns.count;
        returns.returned.wait(lock, [&] { return returns.count != seen; });
    }
}

void BorrowedQueue::reset() {
    if (!queue_) return;
    // The queue is back in the cache before the count rises, so a woken render can find it.
    device_cache().return_command_queue(queue_);
    queue_ = nullptr;
    QueueReturns& returns = queue_returns();
    {
        std::lock_guard lock(returns.mutex);
        ++returns.count;
    }
    returns.returned.notify_all();
}

bool WarningLimiter::due(int64_t now_seconds) {
    int64_t last = last_.load();
    while (now_seconds - last >= 6) {
        // When two threads both see 100 at time 106, one stores 106 and returns true. The other's
        // exchange fails and reloads 106, and 106 - 106 is below 6, so it returns false.
        if (last_.compare_exchange_weak(last, now_seconds)) return true;
    }
    return false;
}

WarningLimiter& memory_warnings() {
    static WarningLimiter limiter;
    return limiter;
}

}  // namespace velotone::ofx
