#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>

namespace velotone::cpu {

// The bytes behind a texture or a buffer. Large blocks come from the
// process's BlockPool (mapped pages, freed ones reused), small ones from
// the heap.
class Storage {
public:
    // A new block of `bytes`, zero-filled when `zero` is set (otherwise its
    // contents are unspecified: the caller overwrites all of it). Null when
    // the block cannot be had or exceeds the largest allowed allocation.
    // A reused block's zero fill is owed until the bytes are first asked
    // for, so that the first kernel to write the block can take it over and
    // zero each row as it writes it (take_zero_fill).
    static std::shared_ptr<Storage> allocate(std::size_t bytes, bool zero = true);
    // Memory owned by someone else, used in place.
    static std::shared_ptr<Storage> wrap(void* memory, std::size_t bytes);

    // The largest single allocation: half of the physical memory.
    static std::size_t max_allocation();

    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    // The bytes, zero-filled first if that is still owed.
    std::byte* data() const {
        if (zero_owed_.load(std::memory_order_acquire)) pay_zero_fill();
        return data_;
    }
    std::size_t size() const { return size_; }
    // Takes over the owed zero fill: true when it was owed, and the caller
    // then zeroes every byte it hands on before anyone reads it.
    bool take_zero_fill() const;

private:
    enum class Kind { heap, mapped, external };
    Storage(std::byte* data, std::size_t size, Kind kind) : data_(data), size_(size), kind_(kind) {}

    void pay_zero_fill() const;

    std::byte* data_;
    std::size_t size_;
    Kind kind_;
    mutable std::atomic<bool> zero_owed_{false};
    mutable std::mutex zero_mutex_;
};

}  // namespace velotone::cpu
