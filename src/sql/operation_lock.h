#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "sql/connection.h"
#include "sql/error.h"

namespace velotone::sql {

// The moment at which a catalogue operation allowed to wait `wait` in all
// gives up: none for a wait of the default busy timeout or longer, which
// waits for the storage's own lock as long as it takes and for SQLite's
// locks statement by statement. A shorter wait (the render path's) is one
// bound for the whole operation, the storage's lock and every SQLite lock
// together, whoever else waits for the same storage.
inline std::optional<Deadline> operation_deadline(std::chrono::milliseconds wait) {
    if (wait >= OpenMode::default_busy_timeout) return std::nullopt;
    return std::chrono::steady_clock::now() + wait;
}

// How an operation with that deadline opens its file.
inline OpenMode operation_open_mode(bool read_only, std::optional<Deadline> deadline) {
    return {read_only, OpenMode::default_busy_timeout, deadline};
}

// A catalogue storage's own lock for one operation: without a deadline
// waited for as long as it takes, with one given up at the deadline by
// throwing the busy error `busy_message`. Polled: the thread sanitizer does
// not see a timed lock being taken.
template <class Mutex>
std::unique_lock<Mutex> lock_for_operation(Mutex& mutex, std::optional<Deadline> deadline, const char* busy_message) {
    if (!deadline) return std::unique_lock(mutex);
    std::unique_lock lock(mutex, std::defer_lock);
    while (!lock.try_lock()) {
        if (std::chrono::steady_clock::now() >= *deadline) throw_busy(busy_message);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return lock;
}

}  // namespace velotone::sql
