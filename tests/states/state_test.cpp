#include "states/state.h"

#include <gtest/gtest.h>

#include "states/string_hash.h"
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
    EXPECT_EQ(state.input.camera.profile.id_hash, UINT64_MAX);
    EXPECT_TRUE(state.film.compression_enabled);
    EXPECT_FALSE(state.print_options.print_media.compression_enabled);
    EXPECT_FLOAT_EQ(state.output.clipping_colors.options[0], 5.0f / 255);
    EXPECT_FLOAT_EQ(state.output.clipping_colors.options[1], 250.0f / 255);
    EXPECT_TRUE(state.input.space.transform_func.matrix_a.is_diagmat());
    EXPECT_EQ(state.input.space.transform_lut.forward.data[3], 0.0f);
}

// The presence flags of interest, in one comparable row.
struct Presence {
    bool input, input_enabled, camera, ca_reduction, film, developer, print, color_head, print_media, false_colors,
        film_breath, grain, output, blur, color_checker;
    bool operator==(const Presence&) const = default;
};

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
        std::uint32_t mask;
        Presence expected;
    };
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
        State state;
        set_presence_from_tool_mask(state, c.mask);
        EXPECT_EQ(presence_of(state), c.expected) << std::hex << c.mask;
    }
}

TEST(State, ProfileReferencesKeepTheirHashOnCopyAndRecomputeItOnAssignment) {
    states::CLutFile reference;
    reference.id = "abc";
    reference.id_hash = 5;
    EXPECT_EQ(states::CLutFile(reference).id_hash, 5u);
    states::CLutFile assigned;
    assigned = reference;
    EXPECT_EQ(assigned.id_hash, string_hash("abc"));

    State state;
    state.input.camera.profile.id_hash = UINT64_MAX;
    const State copy(state);
    EXPECT_EQ(copy.input.camera.profile.id_hash, UINT64_MAX);
    State target;
    target = state;
    EXPECT_EQ(target.input.camera.profile.id_hash, string_hash(""));
    EXPECT_EQ(target.film.profile.id_hash, string_hash(""));
}

TEST(State, MoveTakesTheColourSpaceNamesAndCopiesTheRest) {
    State source;
    source.input.camera.profile.set("alexa", "alexa.clut");
    source.film_damage.enabled = true;
    source.overscan.gate_shape_id = "film_gate_neat_sharp";
    const State moved(std::move(source));
    EXPECT_EQ(moved.input.space.id, "rec_709_g22");
    EXPECT_TRUE(source.input.space.id.empty());
    EXPECT_TRUE(source.input.space.name.empty());
    EXPECT_EQ(source.input.camera.profile.id, "alexa");
    EXPECT_EQ(source.film_damage.damage_types.size(), 3u);
    EXPECT_TRUE(source.film_damage.enabled);
    EXPECT_EQ(source.overscan.gate_shape_id, "film_gate_neat_sharp");
    EXPECT_EQ(moved.overscan.gate_shape_id, "film_gate_neat_sharp");
}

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

    struct CatalogueItem {
        std::string id = "fuji";
        std::string local_path = "/LUTs/film/fuji.mlut";
    };
    states::CLutFile reference;
    reference.set_from_profile(CatalogueItem{});
    EXPECT_EQ(reference.id, "fuji");
    EXPECT_EQ(reference.id_hash, string_hash("fuji"));
    EXPECT_EQ(reference.local_path, "/LUTs/film/fuji.mlut");
}

}  // namespace
}  // namespace velotone
