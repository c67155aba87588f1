/*
 * Draws from the C library's process-wide generator, seeded once from the clock.
 */
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "base/utility.h"

namespace velotone {

int32_t random_int(int32_t min, int32_t max) {
    static std::once_flag seeded;
    std::call_once(seeded, [] { std::srand(static_cast<unsigned>(std::time(nullptr))); });

    // 64-bit arithmetic keeps extreme bounds from overflowing; 1 to 6 gives 6.
    const int64_t span = int64_t(max) - int64_t(min) + 1;
    if (span <= 0 || span > INT32_MAX) return min;
    return min + int32_t(std::rand() % span);
}

}  // namespace velotone
