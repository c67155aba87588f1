/*
 * Keeps the first value offered under a key and gives it back to later callers with an equal key,
 * until clear() empties both maps. make_key builds the key; get() serves patch indices and put()
 * placements, both through find_or_store.
 */
#include "stages/damage/patch_params_cache.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>

#include "base/log.h"
#include "stages/damage/cache_hash.h"

namespace velotone::impl {

namespace {

// A raw slider value truncated toward zero; 0 for NaN, cut to the range of
// the integer.
int64_t truncated(float value) {
    if (std::isnan(value)) return 0;
    // Clamped as a double before the cast, because casting an out-of-range float is undefined.
    // 37.2 and 37.9 both give 37, so they share an entry.
    return int64_t(std::clamp(double(value), -9.0e18, 9.0e18));
}

template <class Map, class Value>
Value find_or_store(std::mutex& lock, Map& map, const patch_params_cache::Key& key, const Value& offered) {
    std::lock_guard guard(lock);
    // Look-up and store happen under one lock, so two threads offering different values for a new
    // key both leave with the first one stored.
    return map.try_emplace(key, offered).first->second;
}

}  // namespace

std::size_t patch_params_cache::KeyHash::operator()(const Key& key) const {
    std::size_t seed = std::hash<std::string>{}(key.id);
    for (uint64_t v : {key.slot, uint64_t(key.scale), uint64_t(key.size_balance), uint64_t(key.negative_balance)})
        hash_combine(seed, std::size_t(v));
    return seed;
}

const std::shared_ptr<patch_params_cache>& patch_params_cache::instance() {
    static const std::shared_ptr<patch_params_cache> cache = std::make_shared<patch_params_cache>();
    return cache;
}

patch_params_cache::Key patch_params_cache::make_key(const states::PatchState& state, uint64_t slot) {
    return {state.id, slot, truncated(state.scale.value), truncated(state.size_balance.value),
            truncated(state.negative_balance.value)};
}

int64_t patch_params_cache::get(int64_t offered_index, const states::PatchState& state, uint64_t slot) {
    try {
        return find_or_store(lock_, indices_, make_key(state, slot), offered_index);
    } catch (const std::exception&) {
        // When storing fails, the caller's own draw still serves.
        return offered_index;
    }
}

PatchPlacement patch_params_cache::put(const PatchPlacement& offered, const states::PatchState& state, uint64_t index) {
    try {
        return find_or_store(lock_, placements_, make_key(state, index), offered);
    } catch (const std::exception& e) {
        log(" **** patch_params_cache PATCH cache exception: %s", e.what());
        // Scale and matrix are zeroed over their defaults of 1 and identity; opacity is already 0.
        PatchPlacement zero;
        zero.scale[0] = zero.scale[1] = 0.0f;
        for (float& m : zero.matrix) m = 0.0f;
        return zero;
    }
}

void patch_params_cache::clear() {
    std::lock_guard guard(lock_);
    placements_.clear();
    indices_.clear();
}

}  // namespace velotone::impl
