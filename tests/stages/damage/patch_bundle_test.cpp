/*
 * Checks how PatchBundle sorts encoded pictures into groups by pixel count, brings the groups to
 * one length and shuffles them. The tests make small PNGs with distinct bytes, build a bundle and
 * read it back through get_size_keys, get_count and get_patch. Since the order within a group is
 * random, contents are mostly compared as the number of times each picture occurs, not by
 * position.
 */
#include "stages/damage/patch_bundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "stages/damage/patch_repository.h"

namespace velotone {
namespace {

// A small PNG whose first two pixels spell out `serial`, so every picture
// made here has its own bytes.
std::vector<uint8_t> png(int width, int height, int serial) {
    cv::Mat picture(height, width, CV_8UC3, cv::Scalar(0, 0, 0));
    // The low byte goes into channel 0 and the high byte into channel 1 of the top left pixel, so
    // even a 1 x 1 picture can carry a serial up to 65535; 1000 is stored as 232 and 3. PNG is
    // lossless, so different serials give different files.
    picture.at<cv::Vec3b>(0, 0)[0] = static_cast<uchar>(serial & 0xff);
    picture.at<cv::Vec3b>(0, 0)[1] = static_cast<uchar>(serial >> 8);
    std::vector<uint8_t> bytes;
    cv::imencode(".png", picture, bytes);
    return bytes;
}

states::PatchState state_with_id(const char* id) {
    states::PatchState state;
    state.id = id;
    state.name = "Test";
    return state;
}

using Counts = std::map<std::string, int>;

// Built from the iterator range, so zero bytes inside the PNG do not cut the key short.
std::string bytes_of(const std::vector<uint8_t>& data) { return std::string(data.begin(), data.end()); }

// How often each picture (by its bytes) occurs in a group.
Counts occurrences(const PatchBundle& bundle, uint64_t size_key) {
    Counts seen;
    // Stops at the group's count, because get_patch wraps around and would count pictures again.
    for (uint64_t i = 0; i < bundle.get_count(size_key); ++i) {
        ++seen[bytes_of(bundle.get_patch(size_key, i)->data)];
    }
    return seen;
}

TEST(PatchBundle, GroupsPicturesByPixelCountAndFillsSmallGroupsWithRepeats) {
    const PatchImageSet set{png(4, 4, 0), png(4, 4, 1), png(3, 3, 2), png(4, 4, 3), png(2, 8, 4), png(3, 3, 5)};
    const PatchBundle bundle(state_with_id("grit"), set, {0, 1}, 512);

    // The keys come back in ascending order although a 4 x 4 picture comes first in the set.
    EXPECT_EQ(bundle.get_size_keys(), (std::vector<uint64_t>{9, 16}));
    // 4 x 4 and 2 x 8 share the group of 16 pixels; its four pictures set the
    // count, so the two 3 x 3 pictures appear twice each.
    EXPECT_EQ(bundle.get_count(16), 4u);
    EXPECT_EQ(bundle.get_count(9), 4u);
    EXPECT_EQ(occurrences(bundle, 9), (Counts{{bytes_of(set[2]), 2}, {bytes_of(set[5]), 2}}));
    EXPECT_EQ(occurrences(bundle, 16),
              (Counts{{bytes_of(set[0]), 1}, {bytes_of(set[1]), 1}, {bytes_of(set[3]), 1}, {bytes_of(set[4]), 1}}));

    for (uint64_t i = 0; i < 4; ++i) {
        const auto patch = bundle.get_patch(16, i);
        ASSERT_TRUE(patch);
        EXPECT_EQ(patch->type_key, patch_type_key("grit"));
        EXPECT_EQ(patch->width * patch->height, 16u);
        // Only the 2 x 8 picture has this width. It shares a group with the 4 x 4 ones but must
        // keep its own sides and bytes.
        if (patch->width == 2) {
            EXPECT_EQ(patch->height, 8u);
            EXPECT_EQ(patch->data, set[4]);
        }
    }
    EXPECT_EQ(bundle.get_state().id, "grit");
    EXPECT_EQ(bundle.get_ids(), (std::vector<int32_t>{0, 1}));
}

TEST(PatchBundle, IndexWrapsAroundAndUnknownSizesGiveNothing) {
    const PatchImageSet set{png(2, 2, 0), png(2, 2, 1), png(2, 2, 2)};
    const PatchBundle bundle(state_with_id("grit"), set, {0}, 512);
    // With three pictures, index 3 wraps to 3 mod 3 = 0 and 3001 to 3001 mod 3 = 1. Pointers are
    // compared, so the same object has to come back, not an equal one.
    EXPECT_EQ(bundle.get_patch(4, 3), bundle.get_patch(4, 0));
    EXPECT_EQ(bundle.get_patch(4, 3001), bundle.get_patch(4, 1));
    EXPECT_EQ(bundle.get_patch(5, 0), nullptr);
    EXPECT_EQ(bundle.get_count(5), 0u);
}

TEST(PatchBundle, CutsGroupsToTheLimitKeepingTheFirstPicturesOfEachSize) {
    PatchImageSet set;
    // One picture more than the limit of 512 given to the bundle below.
    for (int i = 0; i < 513; ++i) {
        set.push_back(png(2, 2, i));
    }
    for (int i = 0; i < 3; ++i) {
        set.push_back(png(1, 1, 1000 + i));
    }
    const PatchBundle bundle(state_with_id("grit"), set, {}, 512);
    EXPECT_EQ(bundle.get_count(4), 512u);
    // The three small pictures are repeated up to the length of the largest group after its cut,
    // so 512 and not 513.
    EXPECT_EQ(bundle.get_count(1), 512u);
    const auto large = occurrences(bundle, 4);
    // 512 different pictures in 512 places means that none is repeated while another is missing.
    EXPECT_EQ(large.size(), 512u);
    // The picture left out is known in advance, so the cut has to follow set order and cannot be
    // taken from a shuffled group.
    EXPECT_EQ(large.count(bytes_of(set[512])), 0u) << "the 513th picture of a size is left out";
    // 512 = 170 passes over three pictures plus two more in set order.
    EXPECT_EQ(occurrences(bundle, 1),
              (Counts{{bytes_of(set[513]), 171}, {bytes_of(set[514]), 171}, {bytes_of(set[515]), 170}}));
}

TEST(PatchBundle, SkipsPicturesThatDoNotDecode) {
    const std::vector<uint8_t> garbage{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    // Half of the file still begins like a PNG but stops before its end, which is a different
    // failure from bytes that were never a PNG.
    auto truncated = png(3, 3, 7);
    truncated.resize(truncated.size() / 2);
    // Good pictures stand between the bad ones, so skipping an entry must not drop those after it.
    const PatchImageSet set{{}, png(3, 3, 1), garbage, truncated, png(3, 3, 2)};
    const PatchBundle bundle(state_with_id("grit"), set, {0, 1}, 512);
    EXPECT_EQ(bundle.get_size_keys(), (std::vector<uint64_t>{9}));
    EXPECT_EQ(occurrences(bundle, 9), (Counts{{bytes_of(set[1]), 1}, {bytes_of(set[4]), 1}}));
}

TEST(PatchBundle, ASetWithoutAnyDecodablePictureGivesNoGroups) {
    const PatchBundle bundle(state_with_id("grit"), PatchImageSet{{}, {1, 2, 3}}, {0, 1}, 512);
    EXPECT_TRUE(bundle.get_size_keys().empty());
    // A picture that does not decode has no pixels to count and must not open a group under key 0.
    EXPECT_EQ(bundle.get_count(0), 0u);
    EXPECT_EQ(bundle.get_patch(0, 0), nullptr);

    const PatchBundle empty(state_with_id("none"), PatchImageSet{}, {}, 512);
    EXPECT_TRUE(empty.get_size_keys().empty());
}

TEST(PatchBundle, EachBundleShufflesItsGroupsAnew) {
    PatchImageSet set;
    for (int i = 0; i < 60; ++i) {
        set.push_back(png(2, 2, i));
    }
    const PatchBundle first(state_with_id("grit"), set, {}, 512);
    const PatchBundle second(state_with_id("grit"), set, {}, 512);
    std::vector<std::vector<uint8_t>> order_first, order_second;
    for (uint64_t i = 0; i < 60; ++i) {
        order_first.push_back(first.get_patch(4, i)->data);
        order_second.push_back(second.get_patch(4, i)->data);
    }
    // Both are orderings of the whole set; the chance that two independent
    // shuffles of 60 pictures agree, or leave the set order, is negligible.
    EXPECT_TRUE(std::is_permutation(order_first.begin(), order_first.end(), set.begin()));
    // Two bundles of the same state and set must differ, so the shuffle cannot depend on those
    // inputs alone.
    EXPECT_NE(order_first, order_second);
    EXPECT_NE(order_first, set);
    // The order stays fixed within one bundle.
    EXPECT_EQ(first.get_patch(4, 17), first.get_patch(4, 17));
}

}  // namespace
}  // namespace velotone
