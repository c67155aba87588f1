#include "gpu/cpu/block_pool.h"

#include <sys/mman.h>

#include <algorithm>
#include <vector>

namespace velotone::cpu {

namespace {

constexpr std::size_t process_pool_capacity = std::size_t(1) << 30;

struct Mapping {
    void* block;
    std::size_t bytes;
};

void* map_block(std::size_t bytes) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
    madvise(block, bytes, MADV_HUGEPAGE);
#endif
    return block;
}

void unmap_all(const std::vector<Mapping>& mappings) {
    for (const Mapping& m : mappings) munmap(m.block, m.bytes);
}

}  // namespace

BlockPool::~BlockPool() {
    for (const auto& [bytes, entry] : blocks_) munmap(entry.block, bytes);
}

BlockPool& BlockPool::process_pool() {
    static BlockPool* const pool = new BlockPool(process_pool_capacity);
    return *pool;
}

void* BlockPool::take(std::size_t bytes, bool& fresh) {
    std::vector<Mapping> released;
    void* block = nullptr;
    {
        std::lock_guard lock(mutex_);
        used_ += bytes;
        peak_used_ = std::max(peak_used_, used_);
        const auto fit = blocks_.lower_bound(bytes);
        if (fit != blocks_.end() && fit->first / 2 <= bytes) {
            block = fit->second.block;
            kept_ -= fit->first;
            if (fit->first > bytes) released.push_back({static_cast<std::byte*>(block) + bytes, fit->first - bytes});
            blocks_.erase(fit);
        } else {
            // The new block counts in use already: keep the total within the peak.
            while (!blocks_.empty() && used_ + kept_ > peak_used_) {
                const auto oldest = std::min_element(blocks_.begin(), blocks_.end(), [](const auto& a, const auto& b) {
                    return a.second.stamp < b.second.stamp;
                });
                released.push_back({oldest->second.block, oldest->first});
                kept_ -= oldest->first;
                blocks_.erase(oldest);
            }
        }
    }
    unmap_all(released);
    fresh = !block;
    if (block) return block;
    block = map_block(bytes);
    if (!block) {
        std::lock_guard lock(mutex_);
        used_ -= bytes;
    }
    return block;
}

void BlockPool::give(void* block, std::size_t bytes) {
    {
        std::lock_guard lock(mutex_);
        used_ -= bytes;
        if (kept_ + bytes <= capacity_) {
            blocks_.emplace(bytes, Entry{block, ++clock_});
            kept_ += bytes;
            return;
        }
    }
    munmap(block, bytes);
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
