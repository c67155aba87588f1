/*
 * Hands out seeds from one static random device, one caller at a time.
 */
#include "stages/random/shared_engine.h"

namespace velotone::rng {

uint32_t system_seed() {
    static std::random_device device("/dev/urandom");
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    return uint32_t(device());
}

}  // namespace velotone::rng
