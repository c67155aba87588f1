#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

namespace velotone::cpu {

// Page-mapped blocks, freed ones kept for the next blocks of their size or
// a little smaller, so that the textures a render makes again every frame
// do not fault in fresh pages each time. A kept block is resident memory,
// so the pool never lets the blocks in use and the blocks it keeps
// together exceed the most that were ever in use at once: before it maps a
// new block it returns its oldest kept blocks to the system as far as
// needed. Thread-safe.
class BlockPool {
public:
    // `capacity` bounds the bytes kept; a block freed beyond it is unmapped.
    explicit BlockPool(std::size_t capacity) : capacity_(capacity) {}
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // The pool of the process's textures and buffers. Never destroyed:
    // process-wide caches release their textures during exit, after any
    // function-local static made later than it would be gone.
    static BlockPool& process_pool();

    // A block of `bytes` (a whole number of pages): the smallest kept one of
    // at least that size and at most twice it, its tail returned to the
    // system (`fresh` false, old contents), else a new mapping (`fresh`
    // true, reads as zero). Null when the system has no memory for it.
    void* take(std::size_t bytes, bool& fresh);
    // Takes back a block of `bytes` that take handed out.
    void give(void* block, std::size_t bytes);

    // Bytes of the kept blocks, and of the blocks in use.
    std::size_t kept_bytes() const;
    std::size_t used_bytes() const;

private:
    struct Entry {
        void* block;
        uint64_t stamp;
    };

    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::multimap<std::size_t, Entry> blocks_;
    std::size_t kept_ = 0;
    std::size_t used_ = 0;
    std::size_t peak_used_ = 0;
    uint64_t clock_ = 0;
};

}  // namespace velotone::cpu
