#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace velotone::ofx {

// A command queue that a render borrows from the process-wide device cache
// when the host hands over none; given back when the object ends. Renders
// take the devices in turn, one render each; when every queue is lent, a
// render waits until one is given back.
class BorrowedQueue {
public:
    BorrowedQueue() = default;
    BorrowedQueue(BorrowedQueue&& other) noexcept : queue_(other.queue_) { other.queue_ = nullptr; }
    BorrowedQueue& operator=(BorrowedQueue&& other) noexcept;
    ~BorrowedQueue() { reset(); }

    // A free queue of the next device in turn (or of another device when
    // that one has none free), waiting for a queue to be given back when
    // none is; empty only when the cache has no device.
    static BorrowedQueue next();

    const void* get() const { return queue_; }
    explicit operator bool() const { return queue_ != nullptr; }
    // Gives the queue back now.
    void reset();

private:
    explicit BorrowedQueue(const void* queue) : queue_(queue) {}

    const void* queue_ = nullptr;
};

// Hands out device indexes 0, 1, ..., count - 1, 0, ... to renders that
// may run at once.
class DeviceTurns {
public:
    std::size_t next(std::size_t count) { return count ? counter_.fetch_add(1, std::memory_order_relaxed) % count : 0; }

private:
    std::atomic<std::size_t> counter_{0};
};

// The rule for GPU memory warnings, shared by every render of the process:
// a warning is due when at least six whole seconds have passed since the
// last one given (the first is always due).
class WarningLimiter {
public:
    // Whether a warning is due at `now_seconds`; when it is, `now_seconds`
    // becomes the time of the last warning.
    bool due(int64_t now_seconds);

private:
    std::atomic<int64_t> last_{0};
};

// The process-wide limiter of the render's memory warnings.
WarningLimiter& memory_warnings();

}  // namespace velotone::ofx
