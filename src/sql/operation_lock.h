#pragma once

#include <chrono>
#include <mutex>
#include <thread>

#include "sql/connection.h"
#include "sql/error.h"

namespace velotone::sql {

// A catalogue storage's own lock for one operation, waited for as long as
// the operation waits for another connection's lock on the file: a wait of
// the default busy timeout or longer waits as long as it takes, a shorter
// one (the render path's) throws the busy error `busy_message` when the
// lock has not come free within it. Polled: the thread sanitizer does not
// see a timed lock being taken.
template <class Mutex>
std::unique_lock<Mutex> lock_for_operation(Mutex& mutex, std::chrono::milliseconds wait, const char* busy_message) {
    if (wait >= OpenMode::default_busy_timeout) return std::unique_lock(mutex);
    std::unique_lock lock(mutex, std::defer_lock);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!lock.try_lock()) {
        if (std::chrono::steady_clock::now() >= deadline) throw_busy(busy_message);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return lock;
}

}  // namespace velotone::sql
