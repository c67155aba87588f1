#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "states/print.h"

namespace velotone {

class CLut;

namespace impl {

// The print tables rendered so far, shared by every render and instance of
// the process. A table follows from nothing but the six print settings the
// table kernel takes, so a render with the settings of an earlier one on the
// same queue (a table lives on the queue's device) takes that table instead
// of rendering it again. A stored table is never written again. The latest
// few tables are kept; one lock guards the store.
class PrintTableCache {
public:
    // What a table depends on, floats compared by their bits (exactly what
    // the kernel receives).
    struct Key {
        const void* command_queue = nullptr;
        uint32_t exposure = 0;
        bool film_emulation = false;
        uint32_t tonal_contrast = 0;  // mapped
        uint32_t print_density = 0;
        uint32_t color_density = 0;  // mapped
        int32_t print_model = 0;

        bool operator==(const Key& other) const = default;
    };
    static constexpr std::size_t capacity = 8;

    static PrintTableCache& instance();
    static Key key_of(const void* command_queue, const states::Print& print);

    // The table stored under `key`, or null.
    std::shared_ptr<CLut> find(const Key& key);
    // Keeps `table` under `key` as the latest, dropping the oldest beyond
    // the capacity.
    void store(const Key& key, const std::shared_ptr<CLut>& table);

private:
    std::mutex mutex_;
    std::vector<std::pair<Key, std::shared_ptr<CLut>>> tables_;  // latest first
};

}  // namespace impl
}  // namespace velotone
