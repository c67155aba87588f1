/*
 * Tests the two caches behind film damage: patch_cache keeps decoded textures, and
 * patch_params_cache keeps the first choice or placement made for a damage type, slot and certain
 * sliders. Each test has its own cache object, so no entry carries over from another test. Within
 * a test the order of calls matters, because one call stores what a later one is expected to find.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "gpu/texture_holder.h"
#include "stages/damage/damage_test_support.h"
#include "stages/damage/patch_cache.h"
#include "stages/damage/patch_params_cache.h"
#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using impl::patch_cache;
using impl::patch_params_cache;
using impl::PatchPlacement;

// The stated sides and the encoded picture come from the same arguments, so they agree.
std::shared_ptr<const states::PatchImage> image(uint64_t type_key, int width, int height, uint8_t value = 200) {
    auto picture = std::make_shared<states::PatchImage>();
    picture->type_key = type_key;
    picture->data = testing::grey_png(width, height, value);
    picture->width = uint64_t(width);
    picture->height = uint64_t(height);
    return picture;
}

TEST(PatchCache, DecodesOncePerQueueAndImage) {
    testing::GpuQueue first_queue, second_queue;
    patch_cache cache;
    const auto picture = image(1, 16, 16);
    const auto texture = cache.get(first_queue, picture, 3);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->get_width(), 16u);
    // An equal pointer shows that the stored texture came back and no second one was made.
    EXPECT_EQ(cache.get(first_queue, picture, 3), texture);
    // The same picture and index on another queue give a texture and an entry of their own.
    const auto other_queue = cache.get(second_queue, picture, 3);
    ASSERT_TRUE(other_queue);
    EXPECT_NE(other_queue, texture);
    EXPECT_EQ(cache.size(), 2u);
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
}

// Pictures whose key terms add up to the same sum (100 i + 10000 h: index
// 100 at height 32 against index 0 at height 33) are different entries.
TEST(PatchCache, KeysOnTheWholeTuple) {
    testing::GpuQueue queue;
    patch_cache cache;
    const auto a = cache.get(queue, image(7, 32, 32), 100);
    const auto b = cache.get(queue, image(7, 32, 33), 0);
    ASSERT_TRUE(a && b);
    // Both sums come to 330000 (10000 + 320000 and 0 + 330000), so a key made of the sum alone
    // would hand the 32-row texture to the 33-row picture.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->get_height(), 32u);
    EXPECT_EQ(b->get_height(), 33u);
    // a is still held here, so a new texture cannot reuse its address and the pointers tell the
    // entries apart.
    EXPECT_NE(cache.get(queue, image(8, 32, 32), 100), a) << "another damage type";
}

TEST(PatchCache, PicturesThatDoNotDecodeLeaveNoEntry) {
    testing::GpuQueue queue;
    patch_cache cache;
    auto broken = std::make_shared<states::PatchImage>();
    broken->data = {1, 2, 3, 4};
    EXPECT_FALSE(cache.get(queue, broken, 0));
    EXPECT_FALSE(cache.get(queue, std::make_shared<states::PatchImage>(), 0)) << "no data";
    EXPECT_FALSE(cache.get(queue, nullptr, 0));
    // None of the three failures may leave an empty entry behind.
    EXPECT_EQ(cache.size(), 0u);
}

TEST(PatchParamsCache, KeepsTheFirstChoicePerTypeSlotAndSliders) {
    patch_params_cache cache;
    states::PatchState state = testing::test_type();
    // The first argument is the caller's candidate. Slot 0 has no entry yet, so 5 is stored, and
    // the 9 offered next is dropped in favour of it.
    EXPECT_EQ(cache.get(5, state, 0), 5);
    EXPECT_EQ(cache.get(9, state, 0), 5);
    EXPECT_EQ(cache.get(9, state, 1), 9) << "another slot";
    // Sliders that enter the key give fresh choices; the others do not.
    struct Case {
        void (*change)(states::PatchState&);
        bool fresh;
    };
    const Case cases[] = {
        {[](states::PatchState& s) { s.scale.value = 80; }, true},
        {[](states::PatchState& s) { s.size_balance.value = 10; }, true},
        {[](states::PatchState& s) { s.negative_balance.value = 30; }, true},
        {[](states::PatchState& s) { s.amount.value = 100; }, false},
        {[](states::PatchState& s) { s.opacity.value = 10; }, false},
        {[](states::PatchState& s) { s.chromaticity.value = 10; }, false},
    };
    for (const Case& c : cases) {
        // Starts from the unchanged state each time, so one slider differs. If it is part of the
        // key, 11 finds no entry and is returned; if not, the 5 stored for slot 0 comes back.
        states::PatchState changed = state;
        c.change(changed);
        EXPECT_EQ(cache.get(11, changed, 0), c.fresh ? 11 : 5);
    }
    // Sums that used to meet (scale 100 against size balance 1) stay apart.
    states::PatchState a = state, b = state;
    a.scale.value = 100;
    a.size_balance.value = 0;
    b.scale.value = 0;
    b.size_balance.value = 1;
    // Slot 4 has not been used before, so b gets 2 back only if its key differs from a's; a shared
    // key would return 1.
    EXPECT_EQ(cache.get(1, a, 4), 1);
    EXPECT_EQ(cache.get(2, b, 4), 2);
    states::PatchState other = state;
    other.id = "test-hair";
    EXPECT_EQ(cache.get(3, other, 0), 3) << "another damage type";
}

TEST(PatchParamsCache, KeepsTheFirstPlacement) {
    patch_params_cache cache;
    const states::PatchState state = testing::test_type();
    PatchPlacement first, second;
    first.position[0] = 0.25f;
    second.position[0] = 0.75f;
    EXPECT_EQ(cache.put(first, state, 2).position[0], 0.25f);
    // The second placement is ignored because slot 2 is taken; slot 3 below is free and accepts
    // it.
    EXPECT_EQ(cache.put(second, state, 2).position[0], 0.25f);
    EXPECT_EQ(cache.put(second, state, 3).position[0], 0.75f);
    cache.clear();
    // With the cache cleared, the placement refused before is now the first for slot 2 and is
    // kept.
    EXPECT_EQ(cache.put(second, state, 2).position[0], 0.75f);
}

}  // namespace
}  // namespace velotone
