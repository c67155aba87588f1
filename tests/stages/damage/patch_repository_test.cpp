/*
 * Checks the built-in contents of the one shared PatchRepository: which type keys it lists for a
 * set of filter ids, which bundle a key finds, and what each bundle holds by picture size. The
 * tests only read from it, so their order does not matter.
 */
#include "stages/damage/patch_repository.h"

#include <gtest/gtest.h>

#include "base/string_hash.h"

namespace velotone {
namespace {

// The order matters, since the lists are compared element by element with what find_ids returns.
const std::vector<uint64_t> builtin_keys{string_hash("dust"), string_hash("hair"), string_hash("scratches")};

TEST(PatchRepository, ListsTheBuiltInTypesInDefinitionOrder) {
    const PatchRepository& repository = PatchRepository::instance();
    EXPECT_EQ(repository.find_ids({}), builtin_keys);
    EXPECT_EQ(repository.find_ids({1}), builtin_keys);
    // Each key once for every filter id its bundle lists.
    const auto k = builtin_keys;
    // Every bundle lists both 0 and 1, so each key comes twice, with the repeats side by side. An
    // id that no bundle lists, such as 7 below, adds nothing.
    EXPECT_EQ(repository.find_ids({0, 1}), (std::vector<uint64_t>{k[0], k[0], k[1], k[1], k[2], k[2]}));
    EXPECT_EQ(repository.find_ids({1, 7}), builtin_keys);
    EXPECT_TRUE(repository.find_ids({2}).empty());
}

TEST(PatchRepository, FindsBundlesByTypeKeyOnly) {
    const PatchRepository& repository = PatchRepository::instance();
    for (const char* id : {"dust", "hair", "scratches"}) {
        // Bound by reference on purpose: a copy of the handle would have its own address and the
        // slot comparison below would fail.
        const auto& bundle = repository.find(patch_type_key(id));
        ASSERT_TRUE(bundle) << id;
        EXPECT_EQ(bundle->get_state().id, id);
        // The handle is the repository's own: a second look-up gives the same slot.
        EXPECT_EQ(&bundle, &repository.find(patch_type_key(id)));
    }
    // Look-up goes by the whole id, with case: a longer word or a capital finds nothing and gives
    // an empty handle.
    for (const char* unknown : {"hairs", "Dust", ""}) {
        EXPECT_FALSE(repository.find(patch_type_key(unknown))) << unknown;
    }
    EXPECT_EQ(repository.find_ids({}).size(), 3u) << "a failed look-up adds nothing";
}

struct BundleShape {
    const char* id;
    std::vector<uint64_t> size_keys;
    uint64_t count;
};

TEST(PatchRepository, BundlesHoldEveryBuiltInPictureBySize) {
    const BundleShape shapes[] = {
        {"dust", {256, 1024, 4096, 16384}, 200},
        {"hair", {4096, 16384, 65536}, 200},
        {"scratches", {8192, 32768, 65536, 262144}, 50},
    };
    const PatchRepository& repository = PatchRepository::instance();
    for (const BundleShape& shape : shapes) {
        SCOPED_TRACE(shape.id);
        const auto& bundle = repository.find(patch_type_key(shape.id));
        ASSERT_TRUE(bundle);
        EXPECT_EQ(bundle->get_size_keys(), shape.size_keys);
        for (const uint64_t key : shape.size_keys) {
            EXPECT_EQ(bundle->get_count(key), shape.count);
            const auto first = bundle->get_patch(key, 0);
            ASSERT_TRUE(first);
            // A size key is the picture's area in texels, so 4096 stands for a 64 x 64 picture or
            // another shape of equal area.
            EXPECT_EQ(first->width * first->height, key);
            EXPECT_EQ(first->type_key, patch_type_key(shape.id));
            EXPECT_FALSE(first->data.empty());
            // Valid indices run from 0 to count - 1, so for dust index 200 gives picture 0 again.
            EXPECT_EQ(bundle->get_patch(key, shape.count), first) << "the index wraps around";
        }
    }
}

}  // namespace
}  // namespace velotone
