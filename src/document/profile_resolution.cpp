/*
 * Fills the film, print and camera references of a State in place, turning each id into folders, a
 * file path and an is_exist flag. Film and camera share one route: set_folders, the user's
 * catalogue look-up, then resolve_from_catalogue. Print is matched against a snapshot of the print
 * list instead, and its paper flags are copied as well. resolve_profile_references runs the three
 * in turn and picks an error to report once they have all returned.
 */
#include "document/profile_resolution.h"

#include <unistd.h>
#include <algorithm>
#include <exception>

#include "base/utility.h"
#include "film/print_lut_list.h"
#include "processor/stream_input.h"
#include "user/user.h"

namespace velotone {

namespace {

Error missing_user() { return Error(400, error_message_format("user container is null")); }

// The access check yields an error value, so a false result means that the file can be read.
bool readable(const std::string& path) { return !check_file_access(path, R_OK); }

// Points a reference at the catalogue folders of one kind of profile.
void set_folders(states::CLutFile& reference, const std::string& cache_dir, const platform::User& user) {
    reference.cache_dir_path = cache_dir;
    reference.storage_dir_path = user.get_container_dir();
}

// A catalogue look-up of `id` failed. When the reference named another stock
// before, it must not go on naming that stock's file.
void forget_previous_file(states::CLutFile& reference, const std::string& id, bool id_changed) {
    // A failed look-up of the id already held, for example while the catalogue is locked, keeps
    // the file and its is_exist flag.
    if (!id_changed) return;
    reference.set(id, {});
    reference.is_exist = false;
}

// Fills a reference from the catalogue look-up `item` of `id`; the storage's
// error when there is no such stock.
template <class Item>
Error resolve_from_catalogue(states::CLutFile& reference, const std::string& id, const Expected<Item>& item) {
    // The comparison has to come before the assignment, which would make the two ids equal. Going
    // from "a" to an unknown "b" then gives true, and the path of "a" is dropped.
    const bool id_changed = reference.id != id;
    reference.id = id;
    if (!item) {
        forget_previous_file(reference, id, id_changed);
        return item.error();
    }
    reference.set_from_profile(*item);
    // The path is known only after set_from_profile. A stock whose file cannot be read still
    // resolves without an error; only is_exist tells the difference.
    reference.is_exist = readable(reference.get_path());
    return {};
}

// Two of the three flags go into the film record, so resolving a paper also changes state.film.
void copy_paper_flags(State& state, const PrintLutEntry& entry) {
    state.film.compensate_paper = entry.compensate_paper;
    state.film.profile.normalize = entry.normalize;
    state.print_options.cineon_print_space = entry.cineon_print_space;
}

}  // namespace

Error resolve_film_profile(State& state, const std::string& id, const platform::User* user,
                           std::chrono::milliseconds wait) {
    if (!user) return missing_user();
    states::CLutFile& reference = state.film.profile;
    // The folders are replaced even when the look-up then fails. The null check stands before this
    // so that a missing user changes nothing.
    set_folders(reference, user->get_film_cache_dir(), *user);
    return resolve_from_catalogue(reference, id, user->film_profile_storage()->get_profile(id, -1, wait));
}

Error resolve_print_profile(State& state, const std::string& id, const platform::User* user) {
    // The entry found below points into this snapshot, so it must be held until the function
    // returns.
    const PrintLutList::Snapshot list = printLutList().snapshot();
    states::CLutFile& reference = state.print_options.print_media.profile;
    // With the print tool off the id is stored without a look-up, and is_exist and the folders
    // keep their values. front() requires a list of at least one entry.
    if (!state.print_options.enabled) {
        reference.id = id;
        copy_paper_flags(state, list->front());
        return {};
    }
    const auto entry = std::ranges::find(*list, id, &PrintLutEntry::id);
    // An unknown id is no error here: is_exist turns false, while the folders and paper flags stay
    // those of the previous paper.
    if (entry == list->end()) {
        reference.id = id;
        reference.is_exist = false;
        return {};
    }
    // The user is checked only inside this branch, so built-in papers resolve without one. An
    // entry with an empty path is handled like a built-in one.
    if (!entry->builtin && !entry->path.empty()) {
        if (!user) return missing_user();
        reference.cache_dir_path = user->get_print_cache_dir();
        reference.storage_dir_path = entry->in_container ? user->get_container_dir() : std::string();
        reference.set(entry->id, entry->path);
        // Taken from the list without a check on disk, unlike the film and camera references.
        reference.is_exist = true;
    } else {
        // A built-in paper has no file. The assignment rehashes the empty
        // id; the entry's id is then stored without a new hash.
        reference = states::CLutFile();
        reference.id = entry->id;
        reference.is_exist = false;
    }
    copy_paper_flags(state, *entry);
    return {};
}

Error resolve_camera_profile(State& state, const std::string& id, const platform::User* user,
                             const ColorSpaceList& spaces, std::chrono::milliseconds wait) {
    if (state.input.space.type == StreamSpace::camera_type)
        return resolve_camera_catalogue_profile(state, id, user, wait);
    // No catalogue is involved for these spaces, so the user may be null and the reference's
    // folders and is_exist stay as they are.
    state.input.camera.profile.id = id;
    if (spaces) rebuild_input_space(state, *spaces);
    return {};
}

Error resolve_camera_catalogue_profile(State& state, const std::string& id, const platform::User* user,
                                       std::chrono::milliseconds wait) {
    if (!user) return missing_user();
    states::CLutFile& reference = state.input.camera.profile;
    set_folders(reference, user->get_camera_cache_dir(), *user);
    // Returning here on a failed look-up leaves the camera stage and film compression as they were
    // set.
    if (Error error = resolve_from_catalogue(reference, id, user->camera_profile_storage()->get_profile(id, -1, wait)))
        return error;
    switch_camera_stage(state);
    return {};
}

void switch_camera_stage(State& state) {
    state.input.camera.enabled = true;
    state.film.compression_enabled = false;
}

Error resolve_profile_references(State& state, const platform::User* user, const ColorSpaceList& spaces) {
    // A returned error does not stop the resolvers that follow, but an exception does; what was
    // resolved before it stays in the State.
    try {
        // Each resolver gets a copy of the id, since it rewrites the reference.
        const Error film = resolve_film_profile(state, std::string(state.film.profile.id), user);
        const Error print = resolve_print_profile(state, std::string(state.print_options.print_media.profile.id), user);
        const Error camera = resolve_camera_profile(state, std::string(state.input.camera.profile.id), user, spaces);
        // The order decides which error is reported: with 602 from film and 400 from camera the
        // result is 602.
        for (const Error& error : {film, print, camera})
            if (error) return error;
        return {};
    } catch (const std::exception& error) {
        return Error(400, error.what());
    }
}

void clear_profile_locations(State& state) {
    // Ids, paths and is_exist flags are kept, so the references can be resolved again later.
    for (states::CLutFile* reference :
         {&state.film.profile, &state.print_options.print_media.profile, &state.input.camera.profile}) {
        reference->cache_dir_path.clear();
        reference->storage_dir_path.clear();
    }
}

void rebuild_input_space(State& state, const processor::StreamInput& spaces) {
    // The whole record is replaced; of the old one only the id matters, as the search key.
    state.input.space = spaces.get(spaces.find_index_by_id(state.input.space.id));
}

}  // namespace velotone
