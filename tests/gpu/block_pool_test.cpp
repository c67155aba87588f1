#include "gpu/cpu/block_pool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "gpu/cpu/storage.h"

namespace velotone::cpu {
namespace {

const std::size_t page = std::size_t(sysconf(_SC_PAGE_SIZE));

TEST(BlockPool, ReusesAKeptBlockOfTheSizeOrUpToTwiceIt) {
    BlockPool pool(std::size_t(1) << 30);
    bool fresh = false;
    void* block = pool.take(8 * page, fresh);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(fresh);
    std::memset(block, 0x5a, 8 * page);
    pool.give(block, 8 * page);

    struct Case {
        std::size_t pages;
        bool reused;
    };
    // After each reuse the block is given back at the size taken, so the
    // kept block shrinks along the table.
    for (const Case& c : std::vector<Case>{{8, true}, {5, true}, {2, false}, {3, true}}) {
        SCOPED_TRACE(c.pages);
        void* again = pool.take(c.pages * page, fresh);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again == block, c.reused);
        EXPECT_EQ(fresh, !c.reused);
        // A reused block keeps its old contents; a new one reads as zero.
        EXPECT_EQ(static_cast<unsigned char*>(again)[0], c.reused ? 0x5a : 0);
        pool.give(again, c.pages * page);
    }
    EXPECT_EQ(pool.used_bytes(), 0u);
    EXPECT_EQ(pool.kept_bytes(), 3 * page + 2 * page);
}

TEST(BlockPool, KeepsNoMoreThanThePeakInUseLeavesRoomFor) {
    BlockPool pool(std::size_t(1) << 30);
    bool fresh = false;
    std::vector<void*> blocks;
    for (int i = 0; i < 4; ++i) blocks.push_back(pool.take(4 * page, fresh));
    for (void* block : blocks) pool.give(block, 4 * page);
    EXPECT_EQ(pool.kept_bytes(), 16 * page);

    // No kept block serves eight pages: the two oldest go back to the
    // system, so that in use and kept stay within the sixteen pages once
    // in use.
    void* large = pool.take(8 * page, fresh);
    ASSERT_NE(large, nullptr);
    EXPECT_TRUE(fresh);
    EXPECT_EQ(pool.used_bytes(), 8 * page);
    EXPECT_EQ(pool.kept_bytes(), 8 * page);
    void* newer = pool.take(4 * page, fresh);
    EXPECT_FALSE(fresh);
    EXPECT_TRUE(newer == blocks[2] || newer == blocks[3]);
    pool.give(newer, 4 * page);
    pool.give(large, 8 * page);
    EXPECT_EQ(pool.kept_bytes(), 16 * page);
}

TEST(BlockPool, UnmapsWhatItsCapacityCannotKeep) {
    BlockPool pool(8 * page);
    bool fresh = false;
    void* first = pool.take(8 * page, fresh);
    void* second = pool.take(8 * page, fresh);
    pool.give(first, 8 * page);
    pool.give(second, 8 * page);
    EXPECT_EQ(pool.kept_bytes(), 8 * page);
    EXPECT_EQ(pool.used_bytes(), 0u);
}

TEST(Storage, ZeroedBlocksReadZeroAfterReuse) {
    for (const std::size_t bytes : {std::size_t(3) << 20, std::size_t(2) << 20, std::size_t(4096)}) {
        SCOPED_TRACE(bytes);
        auto dirty = Storage::allocate(bytes, false);
        ASSERT_NE(dirty, nullptr);
        std::memset(dirty->data(), 0xab, dirty->size());
        dirty.reset();
        auto clean = Storage::allocate(bytes, true);
        ASSERT_NE(clean, nullptr);
        ASSERT_GE(clean->size(), bytes);
        const std::vector<std::byte> zeros(clean->size());
        EXPECT_EQ(std::memcmp(clean->data(), zeros.data(), zeros.size()), 0);
    }
}

}  // namespace
}  // namespace velotone::cpu
