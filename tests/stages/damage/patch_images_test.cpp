// Walks every embedded patch picture: each is an 8-bit RGB PNG of its
// group's size with three equal channels, a light mark on black.

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <set>
#include <string_view>

#include "base/string_hash.h"
#include "stages/damage/damage_types.h"

namespace velotone {
namespace {

// A run of count pictures of one size; the runs follow one another in the order of the set.
struct Group {
    int width;
    int height;
    std::size_t count;
};

struct SetCase {
    const char* name;
    // A function instead of a reference, so the set is fetched when the test runs and not while
    // the parameters are being registered.
    const PatchImageSet& (*set)();
    std::vector<Group> groups;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name instead of the
// bytes of the struct.
void PrintTo(const SetCase& c, std::ostream* out) { *out << c.name; }

class PatchImageSetTest : public testing::TestWithParam<SetCase> {};

// Bit depth, colour type and interlace method from the PNG header.
void expect_png_header(const std::vector<uint8_t>& png, uint8_t colour_type) {
    static const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The signature takes 8 bytes and the IHDR chunk 25 (length 4, type 4, data 13, checksum 4),
    // so every offset read below is in range. A failure leaves only this helper, and the calling
    // test goes on.
    ASSERT_GE(png.size(), 33u);
    EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), png.begin()));
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    // The IHDR data starts at byte 16 with four bytes each for width and height, which puts the
    // bit depth at 24, the colour type at 25 and the interlace method at 28.
    EXPECT_EQ(png[24], 8) << "bit depth";
    EXPECT_EQ(png[25], colour_type) << "colour type";
    EXPECT_EQ(png[28], 0) << "interlace";
}

TEST_P(PatchImageSetTest, EveryPictureIsAGreyMarkOnBlackOfItsGroupSize) {
    const SetCase& c = GetParam();
    const PatchImageSet& set = c.set();
    std::size_t index = 0;
    for (const Group& group : c.groups) {
        for (std::size_t i = 0; i < group.count; ++i, ++index) {
            SCOPED_TRACE(testing::Message() << c.name << " picture " << index);
            // Ends the test before reading past the set if the groups ask for more pictures than
            // it holds.
            ASSERT_LT(index, set.size());
            const auto& png = set[index];
            expect_png_header(png, 2);
            // Keeps the stored depth and channels; the default flag would convert to 8-bit colour
            // and hide a wrong format.
            const cv::Mat picture = cv::imdecode(png, cv::IMREAD_UNCHANGED);
            ASSERT_FALSE(picture.empty());
            EXPECT_EQ(picture.depth(), CV_8U);
            // Must hold before cv::split, which writes one plane per channel into an array of
            // three.
            ASSERT_EQ(picture.channels(), 3);
            EXPECT_EQ(picture.cols, group.width);
            EXPECT_EQ(picture.rows, group.height);

            cv::Mat channels[3];
            cv::split(picture, channels);
            // The comparison gives a mask that is non-zero where two channels differ, so a count
            // of 0 means they are equal.
            EXPECT_EQ(cv::countNonZero(channels[0] != channels[1]), 0);
            EXPECT_EQ(cv::countNonZero(channels[0] != channels[2]), 0);
            double brightest = 0.0;
            cv::minMaxLoc(channels[0], nullptr, &brightest);
            EXPECT_GE(brightest, 64.0) << "a visible mark";
            const int lit = cv::countNonZero(channels[0] > 8);
            // Fewer than 60 percent of the pixels may exceed 8: a 16 x 16 picture has 256, and 256
            // * 6 / 10 is 153, so at most 152.
            EXPECT_LT(lit, picture.total() * 6 / 10) << "on a black background";
        }
    }
    // Catches pictures beyond the listed groups; for dust, 4 x 200 must be the whole set.
    EXPECT_EQ(index, set.size());
}

INSTANTIATE_TEST_SUITE_P(
    AllSets, PatchImageSetTest,
    testing::Values(
        SetCase{"dust", dust_patch_images, {{16, 16, 200}, {32, 32, 200}, {64, 64, 200}, {128, 128, 200}}},
        SetCase{"hair", hair_patch_images, {{64, 64, 200}, {128, 128, 200}, {256, 256, 200}}},
        SetCase{"scratches", scratch_patch_images, {{64, 128, 50}, {128, 256, 50}, {128, 512, 50}, {256, 1024, 50}}}),
    [](const testing::TestParamInfo<SetCase>& info) { return std::string(info.param.name); });

TEST(PatchImageSets, PicturesOfOneSetDiffer) {
    for (const PatchImageSet* set : {&dust_patch_images(), &hair_patch_images(), &scratch_patch_images()}) {
        std::set<uint64_t> hashes;
        for (const auto& png : *set) {
            hashes.insert(string_hash(std::string_view(reinterpret_cast<const char*>(png.data()), png.size())));
        }
        // Equal pictures share a hash and make the set of hashes smaller. A hash collision would
        // do the same, so a failure does not by itself prove a duplicate.
        EXPECT_EQ(hashes.size(), set->size());
    }
}

}  // namespace
}  // namespace velotone
