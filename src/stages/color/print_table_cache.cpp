/*
 * Keeps a small list of rendered tables ordered by last use: key_of turns settings into a key,
 * find moves a hit to the front, and store puts a new table there and cuts the tail.
 */
#include "stages/color/print_table_cache.h"

#include <algorithm>
#include <bit>

#include "clut/clut.h"
#include "states/ranged_value.h"

namespace velotone::impl {

PrintTableCache& PrintTableCache::instance() {
    static PrintTableCache cache;
    return cache;
}

PrintTableCache::Key PrintTableCache::key_of(const void* command_queue, const states::Print& print) {
    // Compared as bits, 0.0 and -0.0 make different keys, and a NaN matches itself.
    return Key{command_queue,
               std::bit_cast<uint32_t>(print.exposure),
               print.print_film_emulation,
               std::bit_cast<uint32_t>(map_param_range(print.tonal_contrast)),
               std::bit_cast<uint32_t>(print.print_density),
               std::bit_cast<uint32_t>(map_param_range(print.color_density)),
               int32_t(print.print_model)};
}

std::shared_ptr<CLut> PrintTableCache::find(const Key& key) {
    std::lock_guard lock(mutex_);
    const auto hit =
        std::find_if(tables_.begin(), tables_.end(), [&](const auto& entry) { return entry.first == key; });
    if (hit == tables_.end()) return nullptr;
    // Moves the hit forward and keeps the others in order: with C found, A B C D becomes C A B D.
    std::rotate(tables_.begin(), hit, hit + 1);
    return tables_.front().second;
}

void PrintTableCache::store(const Key& key, const std::shared_ptr<CLut>& table) {
    std::lock_guard lock(mutex_);
    // Removing an equal key first keeps keys unique, so storing one again replaces its table.
    std::erase_if(tables_, [&](const auto& entry) { return entry.first == key; });
    tables_.insert(tables_.begin(), {key, table});
    if (tables_.size() > capacity) tables_.resize(capacity);
}

}  // namespace velotone::impl
