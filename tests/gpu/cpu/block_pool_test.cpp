#include "gpu/cpu/block_pool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "gpu/cpu/storage.h"

namespace velotone::cpu {
namespace {

const std::size_t page = std::size_t(sysconf(_SC_PAGE_SIZE));

unsigned char first_byte(void* block) { return *static_cast<unsigned char*>(block); }

TEST(BlockPool, CutsBlocksFromFreedMemoryBestFitAndMergesNeighbours) {
    BlockPool pool(std::size_t(1) << 30, 64 * page);
    bool fresh = false;
    std::vector<std::byte*> blocks;
    for (const std::size_t pages : {4, 2, 4, 8}) {
        blocks.push_back(static_cast<std::byte*>(pool.take(pages * page, fresh)));
        ASSERT_NE(blocks.back(), nullptr);
        EXPECT_TRUE(fresh);
        EXPECT_EQ(first_byte(blocks.back()), 0);
        std::memset(blocks.back(), 0x5a, pages * page);
    }
    EXPECT_EQ(blocks[1], blocks[0] + 4 * page);
    pool.give(blocks[0], 4 * page);
    pool.give(blocks[2], 4 * page);
    EXPECT_EQ(pool.kept_bytes(), 8 * page);

    // Two pages come from the start of the lower of the two equal holes,
    // two more from what is left of it (now the smallest that holds them);
    // freeing the blocks between the holes then joins them into one of ten
    // pages.
    bool reused = true;
    EXPECT_EQ(pool.take(2 * page, fresh), blocks[0]);
    reused = reused && !fresh;
    EXPECT_EQ(pool.take(2 * page, fresh), blocks[0] + 2 * page);
    reused = reused && !fresh;
    pool.give(blocks[0], 2 * page);
    pool.give(blocks[0] + 2 * page, 2 * page);
    pool.give(blocks[1], 2 * page);
    EXPECT_EQ(pool.take(10 * page, fresh), blocks[0]);
    reused = reused && !fresh;
    EXPECT_TRUE(reused);
    EXPECT_EQ(first_byte(blocks[0] + 9 * page), 0x5a);
    EXPECT_EQ(pool.used_bytes(), 18 * page);
    EXPECT_EQ(pool.kept_bytes(), 0u);
}

TEST(BlockPool, ARenderMadeAgainTakesOnlyMemoryItHadBefore) {
    BlockPool pool(std::size_t(1) << 30, 1024 * page);
    // Blocks made and freed in the order of a frame (a frame, its halves and
    // quarters, a padded one), three frames running.
    const std::vector<std::pair<char, std::size_t>> frame = {
        {'t', 64}, {'t', 16}, {'t', 16}, {'g', 16}, {'t', 8},  {'t', 8}, {'g', 16}, {'g', 8},
        {'t', 32}, {'g', 8},  {'t', 4},  {'g', 32}, {'t', 66}, {'g', 4}, {'g', 66}, {'g', 64}};
    int fresh_blocks = 0;
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<std::pair<std::size_t, void*>> live;
        fresh_blocks = 0;
        for (const auto& [kind, pages] : frame) {
            if (kind == 't') {
                bool fresh = false;
                live.emplace_back(pages, pool.take(pages * page, fresh));
                fresh_blocks += fresh;
                continue;
            }
            const auto it = std::find_if(live.begin(), live.end(), [&](const auto& b) { return b.first == pages; });
            pool.give(it->second, pages * page);
            live.erase(it);
        }
    }
    EXPECT_EQ(fresh_blocks, 0);
    EXPECT_EQ(pool.used_bytes(), 0u);
}

TEST(BlockPool, KeepsInUseAndFreeResidentMemoryWithinThePeak) {
    BlockPool pool(std::size_t(1) << 30, 256 * page);
    bool fresh = false;
    std::vector<std::byte*> blocks;
    for (int i = 0; i < 4; ++i) {
        blocks.push_back(static_cast<std::byte*>(pool.take(16 * page, fresh)));
        std::memset(blocks.back(), 0x5a, 16 * page);
    }
    pool.give(blocks[0], 16 * page);
    pool.give(blocks[2], 16 * page);
    EXPECT_EQ(pool.kept_bytes(), 32 * page);

    // No hole holds twenty pages: the highest hole goes back to the system,
    // so that in use and kept stay within the 64 pages once in use and a
    // sixteenth; the new block reads zero.
    void* large = pool.take(20 * page, fresh);
    ASSERT_NE(large, nullptr);
    EXPECT_TRUE(fresh);
    EXPECT_EQ(first_byte(large), 0);
    EXPECT_EQ(pool.used_bytes(), 52 * page);
    EXPECT_EQ(pool.kept_bytes(), 16 * page);
    // What stayed keeps its contents; returned memory reads zero.
    EXPECT_EQ(pool.take(16 * page, fresh), blocks[0]);
    EXPECT_FALSE(fresh);
    EXPECT_EQ(first_byte(blocks[0]), 0x5a);
    EXPECT_EQ(pool.take(16 * page, fresh), blocks[2]);
    EXPECT_TRUE(fresh);
    EXPECT_EQ(first_byte(blocks[2]), 0);
}

TEST(BlockPool, ReturnsWhatItsCapacityCannotKeep) {
    BlockPool pool(8 * page, 64 * page);
    bool fresh = false;
    void* first = pool.take(8 * page, fresh);
    void* second = pool.take(8 * page, fresh);
    std::memset(first, 0x5a, 8 * page);
    pool.give(first, 8 * page);
    pool.give(second, 8 * page);
    EXPECT_EQ(pool.kept_bytes(), 8 * page);
    EXPECT_EQ(pool.used_bytes(), 0u);
    // The lower block stayed; the higher was returned.
    EXPECT_EQ(pool.take(8 * page, fresh), first);
    EXPECT_FALSE(fresh);
    EXPECT_EQ(first_byte(first), 0x5a);
}

TEST(BlockPool, MapsBlocksOneByOneBeyondItsRange) {
    for (const std::size_t reserve_pages : {std::size_t(0), std::size_t(6)}) {
        SCOPED_TRACE(reserve_pages);
        BlockPool pool(std::size_t(1) << 30, reserve_pages * page);
        bool fresh = false;
        std::vector<void*> blocks;
        for (int i = 0; i < 3; ++i) {
            blocks.push_back(pool.take(4 * page, fresh));
            ASSERT_NE(blocks.back(), nullptr);
            EXPECT_TRUE(fresh);
            std::memset(blocks.back(), 0x5a, 4 * page);
        }
        for (void* block : blocks) pool.give(block, 4 * page);
        EXPECT_EQ(pool.used_bytes(), 0u);
        EXPECT_EQ(pool.kept_bytes(), reserve_pages ? 4 * page : 0u);
    }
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
