#include "ofx/render_queue.h"

#include <vector>

#include "gpu/device_cache.h"

namespace velotone::ofx {

namespace {

gpu_device_cache& device_cache() {
    static gpu_device_cache cache;
    return cache;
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
    const void* device = devices[turns.next(devices.size())];
    return BorrowedQueue(device_cache().get_command_queue(get_device_id(device)));
}

void BorrowedQueue::reset() {
    if (queue_) device_cache().return_command_queue(queue_);
    queue_ = nullptr;
}

bool WarningLimiter::due(int64_t now_seconds) {
    int64_t last = last_.load();
    while (now_seconds - last >= 6) {
        if (last_.compare_exchange_weak(last, now_seconds)) return true;
    }
    return false;
}

WarningLimiter& memory_warnings() {
    static WarningLimiter limiter;
    return limiter;
}

}  // namespace velotone::ofx
