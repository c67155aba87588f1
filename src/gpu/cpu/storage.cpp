/*
 * Obtains and releases the memory behind resources, choosing between heap, page pool and borrowed
 * memory by size and origin. The kind recorded at creation decides how the destructor lets go of
 * the block. For reused pool blocks the zero fill is deferred: either the first access to the
 * bytes pays it or one caller takes it over, with a mutex settling which.
 */
#include "gpu/cpu/storage.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gpu/cpu/block_pool.h"
#include "gpu/cpu/parallel.h"

namespace velotone::cpu {

namespace {

constexpr std::size_t mapped_threshold = std::size_t(1) << 20;
constexpr std::size_t alignment = 64;

std::size_t round_up(std::size_t value, std::size_t to) { return (value + to - 1) / to * to; }

}  // namespace

// Computed once; falls back to 4 GiB when the system does not report its memory.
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
    // Tested before rounding, so the additions in round_up cannot overflow.
    if (bytes > max_allocation()) return nullptr;
    // Zero bytes become 64, and the size is a multiple of the alignment, as aligned_alloc expects.
    // The threshold sees the rounded size: 1048570 bytes round to 1048576 and are mapped.
    const std::size_t size = round_up(std::max<std::size_t>(bytes, 1), alignment);
    if (size >= mapped_threshold) {
        const std::size_t mapped = round_up(size, std::size_t(sysconf(_SC_PAGE_SIZE)));
        bool fresh = false;
        void* block = BlockPool::process_pool().take(mapped, fresh);
        if (!block) return nullptr;
        std::shared_ptr<Storage> storage(new Storage(static_cast<std::byte*>(block), mapped, Kind::mapped));
        storage->zero_owed_.store(zero && !fresh, std::memory_order_relaxed);  // fresh pages read as zero
        return storage;
    }
    void* block = std::aligned_alloc(alignment, size);
    if (!block) return nullptr;
    if (zero) std::memset(block, 0, size);
    return std::shared_ptr<Storage>(new Storage(static_cast<std::byte*>(block), size, Kind::heap));
}

std::shared_ptr<Storage> Storage::wrap(void* memory, std::size_t bytes) {
    return std::shared_ptr<Storage>(new Storage(static_cast<std::byte*>(memory), bytes, Kind::external));
}

void Storage::pay_zero_fill() const {
    std::lock_guard lock(zero_mutex_);
    // Checked again under the lock, since another thread may have paid or taken the fill
    // meanwhile.
    if (!zero_owed_.load(std::memory_order_relaxed)) return;
    parallel_zero(data_, size_);
    // Cleared only after the fill, with release order, so a reader in data() that sees false also
    // sees the zeros.
    zero_owed_.store(false, std::memory_order_release);
}

bool Storage::take_zero_fill() const {
    std::lock_guard lock(zero_mutex_);
    return zero_owed_.exchange(false, std::memory_order_acq_rel);
}

Storage::~Storage() {
    switch (kind_) {
        case Kind::heap:
            std::free(data_);
            break;
        case Kind::mapped:
            // `size_` is the page-rounded size that was passed to take.
            BlockPool::process_pool().give(data_, size_);
            break;
        case Kind::external:
            break;
    }
}

}  // namespace velotone::cpu
