#pragma once

#include <cstddef>
#include <memory>

namespace velotone::cpu {

// The bytes behind a texture or a buffer. Large blocks come from the
// process's BlockPool (mapped pages, freed ones reused), small ones from
// the heap.
class Storage {
public:
    // A new block of `bytes`, zero-filled when `zero` is set (otherwise its
    // contents are unspecified: the caller overwrites all of it). Null when
    // the block cannot be had or exceeds the largest allowed allocation.
    static std::shared_ptr<Storage> allocate(std::size_t bytes, bool zero = true);
    // Memory owned by someone else, used in place.
    static std::shared_ptr<Storage> wrap(void* memory, std::size_t bytes);

    // The largest single allocation: half of the physical memory.
    static std::size_t max_allocation();

    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    std::byte* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    enum class Kind { heap, mapped, external };
    Storage(std::byte* data, std::size_t size, Kind kind) : data_(data), size_(size), kind_(kind) {}

    std::byte* data_;
    std::size_t size_;
    Kind kind_;
};

}  // namespace velotone::cpu
