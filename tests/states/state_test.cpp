/*
 * Pins down how a State behaves from construction through copying: its default values, the range
 * of each numeric control listed, the presence flags a 32-bit tool mask gives it, and what
 * survives a copy, an assignment or a move. Most tests walk a local table of cases and stream the
 * case's name or input into the failure message, so a failing row can be found. The mask test
 * first flattens the flags spread over the nested records into one flat row, then compares whole
 * rows. Profile references are also tested alone, because their hash and path follow rules of
 * their own. No state is shared between tests: each builds its own records, so they can run in any
 * order.
 */
#include "states/state.h"

#include <gtest/gtest.h>

#include "base/string_hash.h"
#include "states/tool_mask.h"

namespace velotone {
namespace {

TEST(State, DefaultsOfTheWholeState) {
    const State state;
    EXPECT_TRUE(state.enabled);
    EXPECT_TRUE(state.input.present);
    EXPECT_FALSE(state.input.enabled);
    EXPECT_TRUE(state.input.precision_half);
    EXPECT_FALSE(state.film_breath.present);
    EXPECT_FALSE(state.gate_weave.present);
    EXPECT_FALSE(state.blur.present);
    EXPECT_TRUE(state.blur.gang);
    EXPECT_FALSE(state.color_checker.present);
    EXPECT_EQ(state.input.space.id, "rec_709_g22");
    EXPECT_EQ(state.input.space.name, "Rec.709");
    // The default hash is this marker value, set without hashing the id; assigning a state
    // replaces it with a real hash, as a later test shows.
    EXPECT_EQ(state.input.camera.profile.id_hash, UINT64_MAX);
    EXPECT_TRUE(state.film.compression_enabled);
    EXPECT_FALSE(state.print_options.print_media.compression_enabled);
    EXPECT_FLOAT_EQ(state.output.clipping_colors.options[0], 5.0f / 255);
    EXPECT_FLOAT_EQ(state.output.clipping_colors.options[1], 250.0f / 255);
    EXPECT_TRUE(state.input.space.transform_func.matrix_a.is_diagmat());
    EXPECT_EQ(state.input.space.transform_lut.forward.data[3], 0.0f);
}

// The kernel ranges are fixed by the records and never saved, so the saved
// form does not show them.
TEST(State, KernelRangesOfTheDefaultRecords) {
    const State s;
    // The table below indexes element 0 without a bounds check, so it relies on a default state
    // already holding its damage types.
    const auto& damage = s.film_damage.damage_types;
    struct Case {
        const char* what;
        // A reference into s, so the check reads the state's own records; s has to outlive the
        // table.
        const states::RangedValue& ranged;
        // The two ends are not necessarily in ascending order: overscan.lens_zoom runs from 1 down
        // to 0.5, so code that clamps to a range cannot assume low <= high.
        float low, high;
    };
    const Case cases[] = {
        {"wb.temperature", s.input.wb.temperature, -0.8f, 0.8f},
        {"wb.tint", s.input.wb.tint, -0.8f, 0.8f},
        {"ca.amount", s.input.ca_reduction.amount, 0, 1},
        {"ca.details", s.input.ca_reduction.details, 0, 6},
        {"developer.contrast", s.input.developer.contrast, -1, 1},
        {"developer.midtone_point", s.input.developer.midtone_point, -0.5f, 0.5f},
        {"developer.color_contrast", s.input.developer.color_contrast, 0, 1},
        {"developer.color_boost", s.input.developer.color_boost, -1, 1},
        {"film.profile_impact", s.film.profile_impact, 0, 1},
        {"film.compression_impact", s.film.compression_impact, 0, 1},
        {"compression.impact", s.film_compression.impact, 0, 1},
        {"compression.range", s.film_compression.range, 0, 0.9f},
        {"compression.color_density", s.film_compression.color_density, 0, 1},
        {"print.tonal_contrast", s.print_options.tonal_contrast, -0.5f, 0.5f},
        {"print.color_density", s.print_options.color_density, -1, 1},
        {"print.saturation", s.print_options.saturation, 0, 1},
        {"head.yellow", s.print_options.color_head.yellow, -1, 1},
        {"head.preserve_exposure", s.print_options.color_head.preserve_exposure, 0, 1},
        {"head.blending.opacity", s.print_options.color_head.blending.opacity, 0, 1},
        {"toning.shadows", s.print_options.toning.shadows, -0.8f, 0.8f},
        {"toning.midtones", s.print_options.toning.midtones, -0.65f, 0.65f},
        {"toning.highlights", s.print_options.toning.highlights, -0.8f, 0.8f},
        {"grain.scale", s.grain_options.scale, 1, 2.5f},
        {"grain.resolution_factor", s.grain_options.resolution_factor, 0.1f, 16},
        {"bloom.lights_mask_level", s.bloom_options.lights_mask_level, 0, 1},
        {"bloom.details_radius", s.bloom_options.edges_mask.details_radius, 0, 1},
        {"bloom.diffusion_amount", s.bloom_options.bloom.diffusion_amount, 0, 1},
        {"bloom.brightness_amplify", s.bloom_options.bloom.brightness_amplify, 0, 1.1f},
        {"bloom.falloff", s.bloom_options.falloff, 0, 1},
        {"halation.threshold", s.halation_options.exposure.threshold, 0, 1},
        {"halation.low", s.halation_options.exposure.low, 0, 0.95f},
        {"halation.high", s.halation_options.exposure.high, 0.05f, 1},
        {"halation.local_diffusion", s.halation_options.local_diffusion, 0, 16},
        {"halation.power", s.halation_options.power, -0.5f, 2},
        {"halation.global_diffusion", s.halation_options.global_diffusion, 0, 1.5f},
        {"vignette.size", s.vignette_options.gradient.size, 0, 1},
        {"vignette.exposure", s.vignette_options.exposure, 0, 1},
        {"vignette.ratio", s.vignette_options.ratio, 0, 1},
        {"breath.exposure", s.film_breath.exposure.impact, 0, 0.2f},
        {"breath.contrast", s.film_breath.contrast.impact, 0, 4},
        {"breath.color", s.film_breath.color.impact, 0, 5},
        {"weave.translate_curve_x", s.gate_weave.translate_curve_x.impact, 0, 0.0025f},
        {"weave.rotate", s.gate_weave.rotate.impact, 0, 0.01f},
        {"output.opacity", s.output.opacity, 0, 1},
        {"blur.r_radius", s.blur.r_radius, 0, 1},
        {"damage.total_amount", s.film_damage.total_amount, 0.5f, 1.5f},
        {"dust.amount", damage[0].amount, 0, 128},
        {"dust.scale", damage[0].scale, 0, 2},
        {"overscan.scale", s.overscan.scale, 1, 2},
        {"overscan.gate_defocus", s.overscan.gate_defocus, 0, 25},
        {"overscan.lens_zoom", s.overscan.lens_zoom, 1, 0.5f},
        {"overscan.offset_x", s.overscan.offset_x, -0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        // Exact comparison works because the expected values are floats too: a bound written as
        // 0.9f on both sides rounds to the same bits, whereas a double 0.9 would not match.
        EXPECT_EQ(c.ranged.low, c.low) << c.what;
        EXPECT_EQ(c.ranged.high, c.high) << c.what;
    }
    // Both expected values are 0.7 times the number in the function's name: 0.7 * 12 = 8.4 and 0.7
    // * 36 = 25.2. Neither is exact in binary, hence the comparison with a small tolerance.
    EXPECT_FLOAT_EQ(map_param_range_x12(s.bloom_options.bloom), 8.4f);
    EXPECT_FLOAT_EQ(map_param_range_x36(s.bloom_options), 25.2f);
}

// The presence flags of interest, in one comparable row.
struct Presence {
    // The order is a contract: presence_of and the rows of the mask table fill these by position.
    // As all are bool, swapping two still compiles and merely checks the wrong flag, and a row
    // that is too short leaves its last flags false.
    bool input, input_enabled, camera, ca_reduction, film, developer, print, color_head, print_media, false_colors,
        film_breath, grain, output, blur, color_checker;
    bool operator==(const Presence&) const = default;
};

// Reads `present` from each record, with one exception: the second value is the input's `enabled`,
// which a default state has false while its `present` is true.
Presence presence_of(const State& s) {
    return {s.input.present,
            s.input.enabled,
            s.input.camera.present,
            s.input.ca_reduction.present,
            s.film.present,
            s.input.developer.present,
            s.print_options.present,
            s.print_options.color_head.present,
            s.print_options.print_media.present,
            s.output.false_colors.present,
            s.film_breath.present,
            s.grain_options.present,
            s.output.present,
            s.blur.present,
            s.color_checker.present};
}

TEST(State, PresenceFlagsFollowTheToolMask) {
    struct Case {
        // Unsigned is needed: 0xC0090108 uses the top bit, and in a signed 32-bit field the braces
        // would reject it as a narrowing conversion.
        std::uint32_t mask;
        Presence expected;
    };
    // Neighbouring masks isolate single bits. 8195 is 0x2003, so against 0x2001 only bit 0x2 is
    // added, and only the camera flag changes. 0x60 adds 0x20 to 0x40, which turns on both print
    // and print media. In the rows without bit 0x1 the input is absent, yet camera and CA
    // reduction are present.
    const Case cases[] = {
        // input and monitor colours: the camera and CA records follow their bits
        {0x2001,
         {true, true, false, false, false, false, false, false, false, true, false, false, false, false, false}},
        // this plug-in's identity: input with camera, monitor colours
        {8195, {true, true, true, false, false, false, false, false, false, true, false, false, false, false, false}},
        // film breath also makes the print tool, with its colour head and without print media
        {0x4000, {false, false, true, true, false, false, true, true, false, false, true, false, false, false, false}},
        {0x80, {false, false, true, true, false, false, false, true, false, false, false, false, false, false, false}},
        {0x60, {false, false, true, true, false, false, true, false, true, false, false, false, false, false, false}},
        // print media alone makes no print tool
        {0x40, {false, false, true, true, false, false, false, false, false, false, false, false, false, false, false}},
        {0xC0090108, {false, false, true, true, true, true, false, false, false, false, false, true, true, true, true}},
    };
    for (const auto& c : cases) {
        // A fresh state for each row keeps flags set by one mask from leaking into the next.
        State state;
        set_presence_from_tool_mask(state, c.mask);
        EXPECT_EQ(presence_of(state), c.expected) << std::hex << c.mask;
    }
}

TEST(State, ProfileReferencesKeepTheirHashOnCopyAndRecomputeItOnAssignment) {
    states::CLutFile reference;
    reference.id = "abc";
    // Deliberately not the hash of "abc", so a kept hash can be told from a recomputed one.
    reference.id_hash = 5;
    EXPECT_EQ(states::CLutFile(reference).id_hash, 5u);
    states::CLutFile assigned;
    // Must stay a separate statement: written as an initialiser of the declaration, it would run
    // the copy constructor and keep the 5.
    assigned = reference;
    EXPECT_EQ(assigned.id_hash, string_hash("abc"));

    State state;
    state.input.camera.profile.id_hash = UINT64_MAX;
    // The same two rules have to hold through the enclosing records: copying a State keeps the
    // nested hash, assigning one recomputes it.
    const State copy(state);
    EXPECT_EQ(copy.input.camera.profile.id_hash, UINT64_MAX);
    State target;
    target = state;
    EXPECT_EQ(target.input.camera.profile.id_hash, string_hash(""));
    // The test never touched the film profile, yet its hash is recomputed too: assignment does so
    // for each profile checked here, not just for a changed one.
    EXPECT_EQ(target.film.profile.id_hash, string_hash(""));
}

TEST(State, MoveTakesTheColourSpaceNamesAndCopiesTheRest) {
    State source;
    source.input.camera.profile.set("alexa", "alexa.clut");
    source.film_damage.enabled = true;
    source.overscan.gate_shape_id = "film_gate_neat_sharp";
    // The source is read after the move on purpose; what it still holds is the behaviour under
    // test.
    const State moved(std::move(source));
    EXPECT_EQ(moved.input.space.id, "rec_709_g22");
    // Fails if the move falls back to a plain copy, which would leave the id in the source.
    EXPECT_TRUE(source.input.space.id.empty());
    EXPECT_TRUE(source.input.space.name.empty());
    EXPECT_EQ(source.input.camera.profile.id, "alexa");
    // The list and the strings checked from here on must survive in the source, so moving a State
    // is not a cheap transfer of everything it holds.
    EXPECT_EQ(source.film_damage.damage_types.size(), 3u);
    EXPECT_TRUE(source.film_damage.enabled);
    EXPECT_EQ(source.overscan.gate_shape_id, "film_gate_neat_sharp");
    EXPECT_EQ(moved.overscan.gate_shape_id, "film_gate_neat_sharp");
}

// The path is plain concatenation with no separator added, so "/container" and "film.mlut" give
// "/containerfilm.mlut"; one of the two has to bring the slash. Where ".." is a whole path
// component the result is an empty string, while in "..hidden.mlut" the dots are just part of a
// name.
TEST(ProfileReference, PathJoinsTheFoldersAsTheyAreButNeverLeavesTheStorage) {
    struct Case {
        const char* storage;
        const char* local;
        const char* path;
    };
    const Case cases[] = {
        {"/container", "/LUTs/film/kodak.mlut", "/container/LUTs/film/kodak.mlut"},
        {"/container/", "film.mlut", "/container/film.mlut"},
        {"/container", "film.mlut", "/containerfilm.mlut"},
        {"/container", "/LUTs/..hidden.mlut", "/container/LUTs/..hidden.mlut"},
        {"/container", "/../../etc/passwd", ""},
        {"/container", "/LUTs/../../x.mlut", ""},
        {"/container", "..", ""},
    };
    for (const auto& c : cases) {
        states::CLutFile reference;
        reference.storage_dir_path = c.storage;
        reference.local_path = c.local;
        EXPECT_EQ(reference.get_path(), c.path) << c.local;
    }

    // A type local to this test, with only these two members, is enough for set_from_profile, so
    // the method cannot depend on a particular catalogue class.
    struct CatalogueItem {
        std::string id = "fuji";
        std::string local_path = "/LUTs/film/fuji.mlut";
    };
    states::CLutFile reference;
    reference.set_from_profile(CatalogueItem{});
    EXPECT_EQ(reference.id, "fuji");
    // The hash is refreshed along with the id here, whereas writing the id field directly leaves
    // id_hash to be set by hand.
    EXPECT_EQ(reference.id_hash, string_hash("fuji"));
    EXPECT_EQ(reference.local_path, "/LUTs/film/fuji.mlut");
}

}  // namespace
}  // namespace velotone
