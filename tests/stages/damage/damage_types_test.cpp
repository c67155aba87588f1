/*
 * Pins the built-in patch types down value by value. One test walks patch_type_definitions() by
 * index beside a table of expected rows, so the order of the types counts as well as their
 * numbers. The other checks how many pictures the three image sets hold.
 */
#include "stages/damage/damage_types.h"

#include <gtest/gtest.h>

#include <string>

namespace velotone {
namespace {

struct Ranged {
    float value, min, max, low, high;
};

// Exact float equality is fine here because the expected numbers are whole values that a float
// holds exactly. The trace names the slider, since a failure would otherwise not tell which one
// was compared.
void expect_ranged(const states::RangedValue& actual, Ranged expected, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(actual.value, expected.value);
    EXPECT_EQ(actual.min, expected.min);
    EXPECT_EQ(actual.max, expected.max);
    EXPECT_EQ(actual.low, expected.low);
    EXPECT_EQ(actual.high, expected.high);
}

struct ExpectedType {
    std::string name;
    std::string id;
    bool random_perspective;
    bool random_rotation;
    float amount;
    float size_balance;
    Ranged scale;
    // Compared by address, so a definition has to point at the very set the accessor returns, not
    // at a copy.
    const PatchImageSet* images;
};

TEST(PatchTypeDefinitions, HoldDustHairScratchesWithTheirDefaults) {
    const ExpectedType expected[] = {
        {"Dust", "dust", true, true, 4, 50, {50, 0, 100, 0, 2}, &dust_patch_images()},
        {"Hair", "hair", true, true, 4, 50, {50, 0, 100, 0, 2}, &hair_patch_images()},
        {"Scratches", "scratches", false, false, 2, 25, {20, 0, 100, 0, 1}, &scratch_patch_images()},
    };
    const auto& definitions = patch_type_definitions();
    // Ends the test on a wrong count, because the loop runs to definitions.size() and would
    // otherwise read past the three expected rows.
    ASSERT_EQ(definitions.size(), 3u);
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        const states::PatchState& s = definitions[i].state;
        EXPECT_TRUE(s.enabled);
        EXPECT_EQ(s.name, expected[i].name);
        EXPECT_EQ(s.id, expected[i].id);
        EXPECT_EQ(s.amount_factor, 1.0f);
        EXPECT_EQ(s.reference_width, 3840u);
        EXPECT_TRUE(s.placement_switches.random_scale_y);
        EXPECT_TRUE(s.placement_switches.random_scale_x);
        EXPECT_EQ(s.placement_switches.random_perspective, expected[i].random_perspective);
        EXPECT_EQ(s.placement_switches.random_rotation, expected[i].random_rotation);
        // The braces fill value, min, max, low and high in that order: Dust expects 4 within 0 to
        // 128.
        expect_ranged(s.amount, {expected[i].amount, 0, 128, 0, 128}, "amount");
        expect_ranged(s.negative_balance, {0, 0, 100, 0, 1}, "negative_balance");
        expect_ranged(s.size_balance, {expected[i].size_balance, 0, 100, 0, 1}, "size_balance");
        expect_ranged(s.opacity, {100, 0, 100, 0, 1}, "opacity");
        expect_ranged(s.scale, expected[i].scale, "scale");
        expect_ranged(s.chromaticity, {100, 0, 100, 0, 1}, "chromaticity");
        EXPECT_EQ(definitions[i].images, expected[i].images);
        EXPECT_EQ(definitions[i].ids, (std::vector<int32_t>{0, 1}));
    }
}

TEST(PatchImageSets, HoldTheirPictureCounts) {
    EXPECT_EQ(dust_patch_images().size(), 800u);
    EXPECT_EQ(hair_patch_images().size(), 600u);
    EXPECT_EQ(scratch_patch_images().size(), 200u);
}

}  // namespace
}  // namespace velotone
