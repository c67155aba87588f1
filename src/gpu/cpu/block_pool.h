#pragma once

#include <cstddef>
#include <map>
#include <mutex>

namespace velotone::cpu {

// Device memory of large textures and buffers, carved out of one reserved
// address range. A block is cut best-fit from the free memory whose pages
// are still resident, and a freed block merges with its free neighbours, so
// that the textures a render makes again every frame find the same pages
// each time, whatever the order and sizes they come in, and fault in none.
//
// Free resident memory is bounded twice: when the pool must fault in new
// pages, it first returns free resident memory to the system (the highest
// addresses first) as far as needed for the blocks in use and the free
// resident memory together to stay within the most that was ever in use at
// once and a sixteenth (room for the holes best-fit leaves, so that a frame
// made again finds its layout instead of faulting pages in again); and the
// free resident memory never exceeds `capacity`. Returned ranges and memory
// never handed out read as zero. When the range cannot be reserved or is
// used up, blocks are mapped one by one. Thread-safe.
class BlockPool {
public:
    // `capacity` bounds the free resident bytes; `reserve` is the address
    // range's size.
    BlockPool(std::size_t capacity, std::size_t reserve);
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // The pool of the process's textures and buffers. Never destroyed:
    // process-wide caches release their textures during exit, after any
    // function-local static made later than it would be gone.
    static BlockPool& process_pool();

    // A block of `bytes` (a whole number of pages). `fresh` is true when it
    // reads as zero (pages faulted in on first touch), false when it holds
    // what earlier blocks left there. Null when the system has no memory.
    void* take(std::size_t bytes, bool& fresh);
    // Takes back a block of `bytes` that take handed out.
    void give(void* block, std::size_t bytes);

    // Free resident bytes, and bytes of the blocks in use.
    std::size_t kept_bytes() const;
    std::size_t used_bytes() const;

private:
    using Ranges = std::map<std::size_t, std::size_t>;  // offset → bytes

    bool inside(const void* block) const;
    static Ranges::iterator best_fit(Ranges& ranges, std::size_t bytes);
    static void carve(Ranges& ranges, Ranges::iterator range, std::size_t bytes);
    static void insert_merged(Ranges& ranges, std::size_t offset, std::size_t bytes);
    // Returns at least `bytes` of free resident memory to the system, the
    // highest addresses first.
    void release_kept(std::size_t bytes);
    // Offset of a block of `bytes` in memory that reads as zero, or
    // `reserved_` when the range has no room for it.
    std::size_t take_untouched(std::size_t bytes);

    const std::size_t capacity_;
    void* mapping_ = nullptr;
    std::size_t mapping_bytes_ = 0;
    std::byte* base_ = nullptr;
    std::size_t reserved_ = 0;

    mutable std::mutex mutex_;
    Ranges kept_ranges_;      // free, pages possibly resident
    Ranges released_ranges_;  // free, returned to the system, below top_
    std::size_t top_ = 0;     // memory from here on was never handed out
    std::size_t kept_ = 0;
    std::size_t used_ = 0;
    std::size_t peak_used_ = 0;
};

}  // namespace velotone::cpu
