/*
 * Checks how the film, camera and print references of a State are turned from an id into a file
 * path, folder paths and an existence flag. Film and camera stocks are looked up in the catalogues
 * of the user container, print papers in the process-wide list, which has to be rebuilt after a
 * stock is added. Most cases start from a reference filled with old values, so that the assertions
 * can tell a field that was rewritten from one that was left alone. The last test runs all three
 * look-ups through resolve_profile_references and then strips the folder paths.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/string_hash.h"
#include "container_fixture.h"
#include "document/profile_resolution.h"

namespace velotone {
namespace {

using testing::color_spaces;

// A reference that names a stock and its file, as an earlier resolution
// leaves it.
states::CLutFile resolved_reference(const std::string& id) {
    states::CLutFile reference;
    reference.set(id, "/LUTs/" + id + ".mlut");
    reference.is_exist = true;
    // These folders lie outside the test container, so an assertion on the container's own folders
    // fails if resolution leaves them in place.
    reference.cache_dir_path = "/old/cache";
    reference.storage_dir_path = "/old/storage";
    return reference;
}

class ProfileResolution : public testing::ContainerTest {};

// Catalogue membership and file presence are separate: "no-file" is found, so the code is 0 and
// its path is set, yet is_exist is false because no file was written for it.
TEST_F(ProfileResolution, FilmProfileComesFromTheFilmCatalogue) {
    add_film("portra", true);
    add_film("no-file", false);
    struct Case {
        const char* held;
        const char* id;
        int code;
        std::string local_path;
        bool is_exist;
    };
    const Case cases[] = {
        {"", "portra", 0, "/LUTs/film/portra.mlut", true},
        {"", "no-file", 0, "/LUTs/film/no-file.mlut", false},
        // An unknown id drops the stock held before, so that its file is not used.
        {"portra", "gone", 602, "", false},
        // The same unknown id again keeps the reference as it was.
        {"gone", "gone", 602, "/LUTs/gone.mlut", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.held) + " -> " + c.id);
        State state;
        state.film.profile = resolved_reference(c.held);
        const Error error = resolve_film_profile(state, c.id, user());
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.message(), c.code ? "Film profile has not been found..." : "OK");
        const states::CLutFile& reference = state.film.profile;
        EXPECT_EQ(reference.id, c.id);
        EXPECT_EQ(reference.id_hash, string_hash(c.id));
        EXPECT_EQ(reference.local_path, c.local_path);
        EXPECT_EQ(reference.is_exist, c.is_exist);
        // Both folders are expected in every case, also after a 602. An unknown id still moves the
        // reference from the old folders to those of this container.
        EXPECT_EQ(reference.cache_dir_path, container() + "/LUTs/film/cache");
        EXPECT_EQ(reference.storage_dir_path, container());
    }
}

// The type of the input space picks the branch. With camera_type the id is looked up in the user's
// catalogue, and the result also sets camera.enabled and film.compression_enabled. With another
// type neither a user nor a catalogue is needed.
TEST_F(ProfileResolution, CameraProfileIsLookedUpForTheCameraSpaceOnly) {
    add_camera("alexa", true);
    State camera_input;
    camera_input.input.space.type = StreamSpace::camera_type;
    // Starts as off, so the true expected after a successful look-up must have been written by the
    // resolver.
    camera_input.input.camera.enabled = false;

    State found = camera_input;
    // The colour-space list may be null here because the input is a camera space; the video case
    // further down passes a real one.
    ASSERT_FALSE(resolve_camera_profile(found, "alexa", user(), nullptr));
    const states::CLutFile& reference = found.input.camera.profile;
    EXPECT_EQ(reference.id, "alexa");
    EXPECT_EQ(reference.id_hash, string_hash("alexa"));
    EXPECT_EQ(reference.get_path(), container() + "/LUTs/camera/alexa.clut");
    EXPECT_EQ(reference.cache_dir_path, container() + "/LUTs/camera/cache");
    EXPECT_TRUE(reference.is_exist);
    EXPECT_TRUE(found.input.camera.enabled);
    EXPECT_FALSE(found.film.compression_enabled);

    State missing = camera_input;
    // Holds another stock with a path and is_exist set. The failed look-up has to clear both while
    // storing the new id, or the image would be processed with alexa's file under venice's name.
    missing.input.camera.profile = resolved_reference("alexa");
    const Error error = resolve_camera_profile(missing, "venice", user(), nullptr);
    EXPECT_EQ(error.code(), 602);
    EXPECT_EQ(error.message(), "Camera profile has not been found...");
    EXPECT_EQ(missing.input.camera.profile.id, "venice");
    EXPECT_EQ(missing.input.camera.profile.local_path, "");
    EXPECT_FALSE(missing.input.camera.profile.is_exist);
    EXPECT_FALSE(missing.input.camera.enabled);
    EXPECT_TRUE(missing.film.compression_enabled);

    // Another space: the id alone, and the space rebuilt from the list.
    State video;
    video.input.space.id = "rec_2020_g22";
    video.input.space.name = "stale";
    // The null user is accepted here, although the same call with a camera space returns error
    // 400.
    ASSERT_FALSE(resolve_camera_profile(video, "alexa", nullptr, color_spaces()));
    EXPECT_EQ(video.input.camera.profile.id, "alexa");
    EXPECT_EQ(video.input.camera.profile.cache_dir_path, "");
    EXPECT_FALSE(video.input.camera.profile.is_exist);
    EXPECT_EQ(video.input.space.name, "Rec.2020");
    EXPECT_TRUE(video.input.space.expandable);
}

TEST_F(ProfileResolution, PrintPaperComesFromThePrintList) {
    add_print("endura-premier");
    // add_print changes the catalogue alone. This rebuild carries the stock into the list that
    // resolve_print_profile reads.
    ASSERT_TRUE(rebuild_print_lut_list(printLutList(), *user()->print_profile_storage()));
    struct Case {
        bool print_enabled;
        const char* id;
        // The reference and the paper flags afterwards.
        std::string local_path, cache_dir_path;
        std::uint64_t id_hash;
        bool is_exist, compensate_paper, normalize, cineon_print_space;
    };
    const std::string stock_path = "/LUTs/print/endura-premier.mlut";
    const std::string cache = container() + "/LUTs/print/cache";
    // The id is stored in every row, but the hash does not always follow it. With the tool off,
    // the reference ends with id "endura-premier" and still has the hash of "held", along with the
    // held path and cache folder. Code that compares hashes can't assume that they match the id
    // after a print look-up.
    const Case cases[] = {
        // Print tool off: the first entry's flags ("linear"), whatever the id.
        {false, "endura-premier", "/held", "/held/cache", string_hash("held"), true, false, true, false},
        {true, "endura-premier", stock_path, cache, string_hash("endura-premier"), true, true, false, false},
        // A built-in paper: an empty reference with the id, hashed as empty.
        {true, "cineon:film-log", "", "", string_hash(""), false, true, false, true},
        {true, "kodak:endura-glossy:paper", "", "", string_hash(""), false, false, false, false},
        // An id the list does not have: only marked not existing.
        {true, "unknown", "/held", "/held/cache", string_hash("held"), false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.print_enabled ? " on" : " off"));
        State state;
        state.print_options.enabled = c.print_enabled;
        states::CLutFile& reference = state.print_options.print_media.profile;
        reference.set("held", "/held");
        reference.cache_dir_path = "/held/cache";
        reference.is_exist = true;
        // All three flags start as true, so a false in the table proves a write. The "unknown" row
        // expects three times true, which shows that an id missing from the list leaves the flags
        // alone.
        state.film.compensate_paper = state.film.profile.normalize = state.print_options.cineon_print_space = true;

        ASSERT_FALSE(resolve_print_profile(state, c.id, user()));
        EXPECT_EQ(reference.id, c.id);
        EXPECT_EQ(reference.id_hash, c.id_hash);
        EXPECT_EQ(reference.local_path, c.local_path);
        EXPECT_EQ(reference.cache_dir_path, c.cache_dir_path);
        EXPECT_EQ(reference.is_exist, c.is_exist);
        EXPECT_EQ(state.film.compensate_paper, c.compensate_paper);
        EXPECT_EQ(state.film.profile.normalize, c.normalize);
        EXPECT_EQ(state.print_options.cineon_print_space, c.cineon_print_space);
    }
    State stock;
    // This State keeps its default print switch. The path then joins the container folder with the
    // local path, so storage_dir_path is filled for print stocks too.
    ASSERT_FALSE(resolve_print_profile(stock, "endura-premier", user()));
    EXPECT_EQ(stock.print_options.print_media.profile.get_path(), container() + stock_path);
}

TEST_F(ProfileResolution, WithoutUserContainerNothingIsChanged) {
    add_print("endura-premier");
    // With the stock present in both the catalogue and the list, the print error below can only
    // come from the null container.
    ASSERT_TRUE(rebuild_print_lut_list(printLutList(), *user()->print_profile_storage()));
    State camera_input;
    // The camera resolver needs a container for this space type only; with another type it would
    // succeed and store the id.
    camera_input.input.space.type = StreamSpace::camera_type;
    using Resolve = Error (*)(State&);
    const Resolve resolvers[] = {
        [](State& s) { return resolve_film_profile(s, "portra", nullptr); },
        [](State& s) { return resolve_print_profile(s, "endura-premier", nullptr); },
        [](State& s) { return resolve_camera_profile(s, "alexa", nullptr, nullptr); },
    };
    for (const Resolve resolve : resolvers) {
        // A fresh copy for each resolver, so an id stored by one can't show up in the checks of
        // the next. The empty ids also show that the container is checked before the new id is
        // stored.
        State state = camera_input;
        const Error error = resolve(state);
        EXPECT_EQ(error.code(), 400);
        EXPECT_EQ(error.message(), "Velotone error: user container is null");
        EXPECT_EQ(state.film.profile.id, "");
        EXPECT_EQ(state.print_options.print_media.profile.id, "");
        EXPECT_EQ(state.input.camera.profile.id, "");
    }
}

// The film look-up is the one that fails at first. Its error is returned, but the print and camera
// references must still be filled, so a failure may not end the work early.
TEST_F(ProfileResolution, AllThreeReferencesAreResolvedAndTheFirstErrorReturned) {
    add_print("endura-premier");
    add_camera("alexa", true);
    ASSERT_TRUE(rebuild_print_lut_list(printLutList(), *user()->print_profile_storage()));
    State state;  // no film profile id: the film look-up fails
    state.print_options.print_media.profile.id = "endura-premier";
    state.input.space.type = StreamSpace::camera_type;
    state.input.camera.profile.id = "alexa";

    const Error error = resolve_profile_references(state, user(), nullptr);
    EXPECT_EQ(error.code(), 602);
    EXPECT_EQ(error.message(), "Film profile has not been found...");
    EXPECT_TRUE(state.print_options.print_media.profile.is_exist);
    EXPECT_EQ(state.print_options.print_media.profile.local_path, "/LUTs/print/endura-premier.mlut");
    EXPECT_TRUE(state.input.camera.profile.is_exist);

    add_film("portra", true);
    // Only the film id changes before the second call. The print and camera references go in
    // already resolved, which shows that resolving them again does no harm.
    state.film.profile.id = "portra";
    EXPECT_FALSE(resolve_profile_references(state, user(), nullptr));
    EXPECT_TRUE(state.film.profile.is_exist);

    // Clears the two folder paths, which depend on the container, and keeps the local path and the
    // existence flag. After this call is_exist reflects the earlier look-up, not a new check of
    // the disk.
    clear_profile_locations(state);
    for (const states::CLutFile* reference :
         {&state.film.profile, &state.print_options.print_media.profile, &state.input.camera.profile}) {
        EXPECT_EQ(reference->cache_dir_path, "");
        EXPECT_EQ(reference->storage_dir_path, "");
        EXPECT_NE(reference->local_path, "");
        EXPECT_TRUE(reference->is_exist);
    }
}

}  // namespace
}  // namespace velotone
