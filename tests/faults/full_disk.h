#pragma once

#include <sys/types.h>
#include <atomic>
#include <cerrno>
#include <cstddef>

#include "platform/replace_file.h"

namespace velotone::testing {

// A disk that fills up while it lives: the file replacements of the platform
// layer write `room` more times, then every write fails with ENOSPC, as it
// does on a full file system. Put back when it goes.
class FullDisk {
public:
    explicit FullDisk(int room = 0) {
        room_ = room;
        failed_ = 0;
        previous_ = platform::exchange_write_call(&full_write);
    }
    ~FullDisk() { platform::exchange_write_call(previous_); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // The writes refused so far.
    int refused() const { return failed_; }

private:
    static ssize_t full_write(int fd, const void* data, std::size_t size) {
        if (room_.fetch_sub(1) > 0) return previous_(fd, data, size);
        ++failed_;
        errno = ENOSPC;
        return -1;
    }

    static inline std::atomic<int> room_{0};
    static inline std::atomic<int> failed_{0};
    static inline platform::WriteCall previous_ = nullptr;
};

}  // namespace velotone::testing
