#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "sql/connection.h"

namespace velotone::testing {

// Another writer of a catalogue file (the profile fetcher), holding its lock
// from construction until released.
class LockHolder {
public:
    // `begin` is "BEGIN IMMEDIATE" (the write lock; readers go on) or
    // "BEGIN EXCLUSIVE" (readers wait too).
    LockHolder(const std::string& path, const char* begin) : connection_(path) { connection_.execute(begin); }
    ~LockHolder() { release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    void release() {
        if (connection_.in_transaction()) connection_.execute("COMMIT");
    }
    // Releases the lock from another thread after `delay`, setting `released`
    // just before.
    std::jthread release_after(std::chrono::milliseconds delay, std::atomic<bool>& released) {
        return std::jthread([this, delay, &released] {
            std::this_thread::sleep_for(delay);
            released = true;
            release();
        });
    }

private:
    sql::Connection connection_;
};

}  // namespace velotone::testing
