#include "gpu/cpu/storage.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "gpu/cpu/parallel.h"

namespace velotone::cpu {

namespace {

constexpr std::size_t mapped_threshold = std::size_t(1) << 20;
constexpr std::size_t pool_capacity = std::size_t(1) << 30;
constexpr std::size_t alignment = 64;

std::size_t round_up(std::size_t value, std::size_t to) { return (value + to - 1) / to * to; }

// Freed mapped blocks by size, up to pool_capacity bytes in all. Never
// destroyed: process-wide caches release their textures during exit, after
// any function-local static made later than them would be gone.
class BlockPool {
public:
    static BlockPool& instance() {
        static BlockPool* const pool = new BlockPool;
        return *pool;
    }

    void* take(std::size_t bytes) {
        std::lock_guard lock(mutex_);
        auto it = blocks_.find(bytes);
        if (it == blocks_.end() || it->second.empty()) return nullptr;
        void* block = it->second.back();
        it->second.pop_back();
        held_ -= bytes;
        return block;
    }

    bool give(void* block, std::size_t bytes) {
        std::lock_guard lock(mutex_);
        if (held_ + bytes > pool_capacity) return false;
        blocks_[bytes].push_back(block);
        held_ += bytes;
        return true;
    }

private:
    std::mutex mutex_;
    std::map<std::size_t, std::vector<void*>> blocks_;
    std::size_t held_ = 0;
};

void* map_block(std::size_t bytes) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
    madvise(block, bytes, MADV_HUGEPAGE);
#endif
    return block;
}

}  // namespace

std::size_t Storage::max_allocation() {
    static const std::size_t limit = [] {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long page_size = sysconf(_SC_PAGE_SIZE);
        if (pages <= 0 || page_size <= 0) return std::size_t(1) << 32;
        return std::size_t(pages) * std::size_t(page_size) / 2;
    }();
    return limit;
}

std::shared_ptr<Storage> Storage::allocate(std::size_t bytes, bool zero) {
    if (bytes > max_allocation()) return nullptr;
    const std::size_t size = round_up(std::max<std::size_t>(bytes, 1), alignment);
    if (size >= mapped_threshold) {
        const std::size_t mapped = round_up(size, std::size_t(sysconf(_SC_PAGE_SIZE)));
        if (void* reused = BlockPool::instance().take(mapped)) {
            if (zero) parallel_zero(reused, mapped);
            return std::shared_ptr<Storage>(new Storage(static_cast<std::byte*>(reused), mapped, Kind::mapped));
        }
        void* block = map_block(mapped);  // fresh pages read as zero
        if (!block) return nullptr;
        return std::shared_ptr<Storage>(new Storage(static_cast<std::byte*>(block), mapped, Kind::mapped));
    }
    void* block = std::aligned_alloc(alignment, size);
    if (!block) return nullptr;
    if (zero) std::memset(block, 0, size);
    return std::shared_ptr<Storage>(new Storage(static_cast<std::byte*>(block), size, Kind::heap));
}

std::shared_ptr<Storage> Storage::wrap(void* memory, std::size_t bytes) {
    return std::shared_ptr<Storage>(new Storage(static_cast<std::byte*>(memory), bytes, Kind::external));
}

Storage::~Storage() {
    switch (kind_) {
    case Kind::heap: std::free(data_); break;
    case Kind::mapped:
        if (!BlockPool::instance().give(data_, size_)) munmap(data_, size_);
        break;
    case Kind::external: break;
    }
}

}  // namespace velotone::cpu
