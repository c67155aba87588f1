#include "gpu/cpu/block_pool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace velotone::cpu {

namespace {

constexpr std::size_t process_pool_capacity = std::size_t(1) << 30;
// Transparent huge pages are 2 MiB: the range starts on one so that its
// blocks can be backed by them.
constexpr std::size_t huge_page = std::size_t(2) << 20;

void* map_pages(std::size_t bytes) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
    madvise(block, bytes, MADV_HUGEPAGE);
#endif
    return block;
}

// Twice the machine's memory: room for every block the process could
// hold, with space left for the holes between them.
std::size_t process_reserve() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || page_size <= 0) return std::size_t(16) << 30;
    return 2 * std::size_t(pages) * std::size_t(page_size);
}

}  // namespace

BlockPool::BlockPool(std::size_t capacity, std::size_t reserve) : capacity_(capacity) {
    if (reserve == 0) return;
    // Address space only: pages are backed when first written.
    void* mapping = map_pages(reserve + huge_page);
    if (!mapping) return;
    mapping_ = mapping;
    mapping_bytes_ = reserve + huge_page;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(mapping);
    base_ = static_cast<std::byte*>(mapping) + ((huge_page - start % huge_page) % huge_page);
    reserved_ = reserve;
}

BlockPool::~BlockPool() {
    if (mapping_) munmap(mapping_, mapping_bytes_);
}

BlockPool& BlockPool::process_pool() {
    static BlockPool* const pool = new BlockPool(process_pool_capacity, process_reserve());
    return *pool;
}

bool BlockPool::inside(const void* block) const {
    const auto* at = static_cast<const std::byte*>(block);
    return base_ && at >= base_ && at < base_ + reserved_;
}

// The smallest range that holds `bytes`, the lowest of equal ones.
BlockPool::Ranges::iterator BlockPool::best_fit(Ranges& ranges, std::size_t bytes) {
    auto best = ranges.end();
    for (auto it = ranges.begin(); it != ranges.end(); ++it) {
        if (it->second >= bytes && (best == ranges.end() || it->second < best->second)) best = it;
    }
    return best;
}

// Cuts `bytes` off the start of a range; the rest stays free.
void BlockPool::carve(Ranges& ranges, Ranges::iterator range, std::size_t bytes) {
    const std::size_t offset = range->first, size = range->second;
    ranges.erase(range);
    if (size > bytes) ranges.emplace(offset + bytes, size - bytes);
}

void BlockPool::insert_merged(Ranges& ranges, std::size_t offset, std::size_t bytes) {
    auto next = ranges.lower_bound(offset);
    if (next != ranges.end() && offset + bytes == next->first) {
        bytes += next->second;
        next = ranges.erase(next);
    }
    if (next != ranges.begin()) {
        const auto previous = std::prev(next);
        if (previous->first + previous->second == offset) {
            previous->second += bytes;
            return;
        }
    }
    ranges.emplace_hint(next, offset, bytes);
}

void BlockPool::release_kept(std::size_t bytes) {
    static const std::size_t page = std::size_t(sysconf(_SC_PAGE_SIZE));
    bytes = (bytes + page - 1) / page * page;
    while (bytes && !kept_ranges_.empty()) {
        const auto highest = std::prev(kept_ranges_.end());
        const std::size_t cut = std::min(bytes, highest->second);
        const std::size_t offset = highest->first + highest->second - cut;
        if (cut == highest->second) {
            kept_ranges_.erase(highest);
        } else {
            highest->second -= cut;
        }
        kept_ -= cut;
        bytes -= cut;
        // Under the lock: no one may take the range before its pages are gone.
        madvise(base_ + offset, cut, MADV_DONTNEED);
        insert_merged(released_ranges_, offset, cut);
        // Released memory at the top is the same as memory never handed out.
        const auto last = std::prev(released_ranges_.end());
        if (last->first + last->second == top_) {
            top_ = last->first;
            released_ranges_.erase(last);
        }
    }
}

std::size_t BlockPool::take_untouched(std::size_t bytes) {
    const auto fit = best_fit(released_ranges_, bytes);
    if (fit != released_ranges_.end()) {
        const std::size_t offset = fit->first;
        carve(released_ranges_, fit, bytes);
        return offset;
    }
    if (bytes > reserved_ - top_) return reserved_;
    const std::size_t offset = top_;
    top_ += bytes;
    return offset;
}

void* BlockPool::take(std::size_t bytes, bool& fresh) {
    {
        std::lock_guard lock(mutex_);
        used_ += bytes;
        peak_used_ = std::max(peak_used_, used_);
        if (base_) {
            const auto fit = best_fit(kept_ranges_, bytes);
            if (fit != kept_ranges_.end()) {
                const std::size_t offset = fit->first;
                carve(kept_ranges_, fit, bytes);
                kept_ -= bytes;
                fresh = false;
                return base_ + offset;
            }
            // New pages are faulted in: first keep in use and resident free
            // memory within the resident bound (the new block counts).
            const std::size_t bound = peak_used_ + peak_used_ / 16;
            if (used_ + kept_ > bound) release_kept(used_ + kept_ - bound);
            const std::size_t offset = take_untouched(bytes);
            if (offset != reserved_) {
                fresh = true;
                return base_ + offset;
            }
        }
    }
    fresh = true;
    void* block = map_pages(bytes);
    if (!block) {
        std::lock_guard lock(mutex_);
        used_ -= bytes;
    }
    return block;
}

void BlockPool::give(void* block, std::size_t bytes) {
    if (!inside(block)) {
        {
            std::lock_guard lock(mutex_);
            used_ -= bytes;
        }
        munmap(block, bytes);
        return;
    }
    std::lock_guard lock(mutex_);
    used_ -= bytes;
    insert_merged(kept_ranges_, std::size_t(static_cast<std::byte*>(block) - base_), bytes);
    kept_ += bytes;
    if (kept_ > capacity_) release_kept(kept_ - capacity_);
}

std::size_t BlockPool::kept_bytes() const {
    std::lock_guard lock(mutex_);
    return kept_;
}

std::size_t BlockPool::used_bytes() const {
    std::lock_guard lock(mutex_);
    return used_;
}

}  // namespace velotone::cpu
