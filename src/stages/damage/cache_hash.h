#pragma once

#include <cstddef>

namespace velotone::impl {

// Mixes `value` into the hash `seed` of a key made of several fields.
inline void hash_combine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

}  // namespace velotone::impl
