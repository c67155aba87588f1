/*
 * Checks the built-in gate table against a second copy of its values written out here. The first
 * test walks both tables in step, comparing identity, geometry, the four gate shapes and the
 * perforation layers, and passes each layer's state to a shared check of default values. The other
 * two look at the image sets behind the layers: first that no two layers point at the same set,
 * then which sets hold equal images. The tests only read the tables, so they can run in any order.
 */
#include "stages/overscan/gate_definitions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace velotone {
namespace {

// Expected values for one gate format. The window is kept as four edges instead of four corner
// points; the test pairs them up again, so left and top give the top left corner.
struct Row {
    std::string id;
    std::string name;
    float aspect;
    float exposure_offset;
    // Pixels of the gate image, with y growing downwards. For Super 8mm the window runs from 780
    // to 3640, so it is 2860 wide inside a 4096 wide image.
    float width, height, left, right, top, bottom;
    // Indexed like the shapes of a definition: normal, sharp, rounded, OFF.
    std::array<float, 4> shape_parameters;
    std::string perforation_id;
    std::string perforation_name;
    // Expected on the perforation layers only; the gate shapes carry 1 and 1 in every format,
    // whatever stands here.
    uint8_t left_perforations, right_perforations;
};

// The order is part of the check: row r is compared with definition r, and later tests address
// formats by the same positions. A new format must go in at the same place in both tables.
const Row rows[] = {
    {"film_gates_super_8mm_133",
     "Super 8mm 1.33:1",
     1.33f,
     0.0f,
     4096,
     2254,
     780,
     3640,
     50,
     2204,
     {100, 25, 300, 0},
     "film_perforations_super_8mm_133",
     "Film Perforations Super 8mm",
     1,
     0},
    {"film_gates_standard_16mm_137",
     "Standard 16mm 1.37:1",
     1.37f,
     0.0f,
     4096,
     2254,
     620,
     3490,
     50,
     2204,
     {50, 25, 175, 0},
     "film_perforations_standard_16mm_137",
     "Film Perforation Standard 16mm",
     1,
     1},
    {"film_gates_super_16mm_166",
     "Super 16mm 1.66:1",
     1.66f,
     0.0f,
     4420,
     2254,
     580,
     4260,
     50,
     2204,
     {75, 25, 200, 0},
     "film_perforations_standard_16mm_166",
     "Film Perforation Ultra 16mm",
     1,
     0},
    {"film_gates_ultra_16mm_185",
     "Ultra 16mm 1.85:1",
     1.85f,
     0.0f,
     4096,
     2254,
     380,
     3740,
     200,
     2050,
     {50, 25, 200, 0},
     "film_perforations_ultra_16mm_185",
     "Film Perforation Ultra 16mm",
     0,
     1},
    {"film_gates_academy_super_35mm_137",
     "Super 35mm 1.37:1",
     1.37f,
     1.0f,
     4096,
     2254,
     620,
     3490,
     50,
     2204,
     {50, 25, 175, 0},
     "film_perforations_academy_super_35mm_137",
     "Film Perforations Academy Super 35mm",
     1,
     1},
    {"film_gates_widescreen_35mm_185",
     "Widescreen 35mm 1.85:1",
     1.85f,
     1.0f,
     4096,
     1654,
     624,
     3490,
     36,
     1616,
     {50, 25, 175, 0},
     "film_perforations_widescreen_35mm_185",
     "Film Perforations Widescreen 35mm",
     1,
     1},
    {"film_gates_ultra_panavision_65mm_276",
     "Ultra Panavision 65mm 2.76:1",
     2.76f,
     1.0f,
     8400,
     2808,
     590,
     7800,
     50,
     2750,
     {0, 25, 75, 250},
     "film_perforations_ultra_panavision_65mm_276",
     "Film Perforations Ultra Panavision 65mm",
     1,
     1},
};

// Compares exactly, without a tolerance: the table holds whole pixel numbers, which a float stores
// without rounding. The label tells the five calls per format apart in a failure message.
void expect_point(const math::float2& point, float x, float y, const char* what) {
    EXPECT_EQ(point(0), x) << what;
    EXPECT_EQ(point(1), y) << what;
}

// Every layer carries enabled and a new record's value block.
void expect_value_block(const states::PatchState& s) {
    EXPECT_TRUE(s.enabled);
    EXPECT_EQ(s.amount_factor, 1.0f);
    EXPECT_EQ(s.reference_width, 3840u);
    const auto& switches = s.placement_switches;
    // Joined into one expectation, so a failure says that some switch is off but not which.
    EXPECT_TRUE(switches.random_scale_y && switches.random_scale_x && switches.random_perspective &&
                switches.random_rotation);
    // The order must match the lines of the expected array below, since the two are paired by
    // index only.
    const states::RangedValue* values[] = {&s.amount, &s.negative_balance, &s.size_balance, &s.opacity,
                                           &s.scale,  &s.chromaticity};
    // Each line reads value, min, max, low, high. The scale, for example, starts at 50 in a range
    // of 0 to 100 and has 0 and 2 as its low and high.
    const float expected[][5] = {{4, 0, 128, 0, 128}, {0, 0, 100, 0, 1},  {50, 0, 100, 0, 1},
                                 {100, 0, 100, 0, 1}, {50, 0, 100, 0, 2}, {100, 0, 100, 0, 1}};
    // The bound is the length of both arrays; another ranged value needs a pointer, a line of
    // numbers and a higher bound.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(values[i]->value, expected[i][0]);
        EXPECT_EQ(values[i]->min, expected[i][1]);
        EXPECT_EQ(values[i]->max, expected[i][2]);
        EXPECT_EQ(values[i]->low, expected[i][3]);
        EXPECT_EQ(values[i]->high, expected[i][4]);
    }
}

TEST(GateDefinitions, HoldTheSevenFormatsOfTheTable) {
    const auto& definitions = gate_definitions();
    // Fatal on a mismatch, because the loop uses the definition index to read the expected rows
    // and would run past their end if the table were longer.
    ASSERT_EQ(definitions.size(), std::size(rows));
    for (std::size_t r = 0; r < definitions.size(); ++r) {
        const Row& row = rows[r];
        const OverscanBundleDefinition& d = definitions[r];
        // Adds the format's id to failures below, including those raised inside the helper
        // functions, which don't know the format.
        SCOPED_TRACE(row.id);
        EXPECT_EQ(d.id, row.id);
        EXPECT_EQ(d.name, row.name);
        EXPECT_EQ(d.tags, (std::vector<int>{0, 1}));
        EXPECT_EQ(d.aspect, row.aspect);
        EXPECT_EQ(d.exposure_offset, row.exposure_offset);
        expect_point(d.geometry.size, row.width, row.height, "size");
        expect_point(d.geometry.top_left, row.left, row.top, "top left");
        expect_point(d.geometry.bottom_left, row.left, row.bottom, "bottom left");
        expect_point(d.geometry.bottom_right, row.right, row.bottom, "bottom right");
        expect_point(d.geometry.top_right, row.right, row.top, "top right");

        // The Super 16mm format, at index 2, spells this id with a capital S. Shape ids are
        // matched byte for byte, so the spelling matters to settings that name the shape.
        const std::string sharp = r == 2 ? "film_gate_neat_Sharp" : "film_gate_neat_sharp";
        const std::string shape_ids[] = {"film_gate_neat_normal", sharp, "film_gate_neat_rounded", "film_gate_empty"};
        const std::string shape_names[] = {"Neat Normal", "Neat Sharp", "Neat Rounded", "OFF"};
        ASSERT_EQ(d.shapes.size(), 4u);
        for (std::size_t s = 0; s < 4; ++s) {
            EXPECT_EQ(d.shapes[s].state.id, shape_ids[s]);
            EXPECT_EQ(d.shapes[s].state.name, shape_names[s]);
            EXPECT_EQ(d.shapes[s].parameter, row.shape_parameters[s]);
            EXPECT_EQ(d.shapes[s].left_perforations, 1);
            EXPECT_EQ(d.shapes[s].right_perforations, 1);
            ASSERT_NE(d.shapes[s].images, nullptr);
            // The OFF shape has a single image; the other three have ten variants.
            EXPECT_EQ(d.shapes[s].images->size(), s == 3 ? 1u : 10u);
            expect_value_block(d.shapes[s].state);
        }
        for (const OverscanLayerDefinition& p : d.perforations) {
            EXPECT_EQ(p.state.id, row.perforation_id);
            EXPECT_EQ(p.state.name, row.perforation_name);
            EXPECT_EQ(p.left_perforations, row.left_perforations);
            EXPECT_EQ(p.right_perforations, row.right_perforations);
            EXPECT_EQ(p.parameter, 0.0f);
            ASSERT_NE(p.images, nullptr);
            EXPECT_EQ(p.images->size(), 10u);
            expect_value_block(p.state);
        }
        // The separate perforation list runs parallel to the gate table, so one index serves both.
        EXPECT_EQ(perforation_definitions()[r].id, row.perforation_id);
    }
}

TEST(GateDefinitions, EveryLayerHasASetOfItsOwn) {
    // Collects addresses, not contents: two layers sharing one set would collapse into one entry,
    // even though sets with equal images are allowed.
    std::set<const GateImageSet*> sets;
    for (const auto& d : gate_definitions()) {
        for (const auto& shape : d.shapes) {
            sets.insert(shape.images);
        }
        for (const auto& perforation : d.perforations) {
            sets.insert(perforation.images);
        }
    }
    // Seven formats with four shapes and two perforation variants each: 7 * 6 = 42.
    EXPECT_EQ(sets.size(), 42u);
    std::size_t images = 0;
    for (const GateImageSet& set : gate_image_sets()) {
        images += set.size();
    }
    // A format has 3 * 10 shape images, 1 OFF image and 2 * 10 perforation images, which makes 51,
    // and 7 * 51 = 357.
    EXPECT_EQ(images, 357u);
}

TEST(GateDefinitions, SetsOfTheSameScansAreIdenticalImageForImage) {
    const auto& d = gate_definitions();
    for (std::size_t s = 0; s < 3; ++s) {
        // Dereferenced to compare the image bytes in order; the pointers themselves differ. The
        // OFF shape is left out of this loop.
        EXPECT_EQ(*d[1].shapes[s].images, *d[4].shapes[s].images) << "16 mm and Super 35 shape " << s;
        EXPECT_NE(*d[1].shapes[s].images, *d[0].shapes[s].images);
    }
    for (std::size_t v = 0; v < 2; ++v) {
        // The three 16mm formats, at indices 1 to 3, have equal perforation images, while Super
        // 35mm at index 4 shares only the gate shapes with Standard 16mm.
        EXPECT_EQ(*d[1].perforations[v].images, *d[2].perforations[v].images) << "variant " << v;
        EXPECT_EQ(*d[1].perforations[v].images, *d[3].perforations[v].images) << "variant " << v;
        EXPECT_NE(*d[1].perforations[v].images, *d[4].perforations[v].images);
    }
    EXPECT_NE(*d[1].perforations[0].images, *d[1].perforations[1].images);
}

}  // namespace
}  // namespace velotone
