#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "base/error.h"
#include "sql/connection.h"
#include "states/state.h"

namespace velotone {
namespace platform {
class User;
}
namespace processor {
class StreamInput;
}

// The source colour-space list that the input record's space is rebuilt
// from; may be null where the caller has none.
using ColorSpaceList = std::shared_ptr<const processor::StreamInput>;

// Resolvers of the State's three profile references against the user's
// catalogues and the print profile list. A resolver that needs the user
// container and is given none returns 400 and leaves the State as it was.

// The film profile `film.profile`: the id, the user's film cache folder and
// the container folder, then the catalogue stock's id and local path and
// whether its file is readable. The catalogue's error is returned unchanged
// (602 for an unknown id). A failed look-up of an id other than the one held
// drops the old stock: the reference takes the new id and no file, and is not
// existing. A failed look-up of the id already held keeps the reference. The
// look-up waits up to `wait` for a lock another operation or connection holds
// on the catalogue, then fails with the lock's error (400).
Error resolve_film_profile(State& state, const std::string& id, const platform::User* user,
                           std::chrono::milliseconds wait = sql::OpenMode::default_busy_timeout);

// The print paper `print_options.print_media.profile` from the print list's
// entry of that id. With the print tool off only the first entry's paper
// flags are copied; with it on, a catalogue stock is referenced by its file
// (existing), a built-in entry by its id alone (not existing), and its paper
// flags are copied; an id the list does not have marks the reference not
// existing. Succeeds unless a stock's folders are needed without a user.
Error resolve_print_profile(State& state, const std::string& id, const platform::User* user);

// The camera profile `input.camera.profile`. For a camera source space (type
// 30) resolve_camera_catalogue_profile; for any other space only the id is
// stored and, with a list, the space is rebuilt from it.
Error resolve_camera_profile(State& state, const std::string& id, const platform::User* user,
                             const ColorSpaceList& spaces,
                             std::chrono::milliseconds wait = sql::OpenMode::default_busy_timeout);

// The camera profile of a camera source: as the film profile, from the
// camera catalogue, waiting as the film profile's look-up; on success the
// camera stage is switched on and film compression off (switch_camera_stage).
Error resolve_camera_catalogue_profile(State& state, const std::string& id, const platform::User* user,
                                       std::chrono::milliseconds wait = sql::OpenMode::default_busy_timeout);
// What a camera profile that the catalogue holds switches in the State.
void switch_camera_stage(State& state);

// Resolves the film, print and camera references, each with the id it holds,
// and returns the first error (400 with the text of an exception thrown on
// the way).
Error resolve_profile_references(State& state, const platform::User* user, const ColorSpaceList& spaces);

// Empties the cache and storage folders of the three references.
void clear_profile_locations(State& state);

// Copies the list's entry with the space's id into `input.space`; the list's
// default entry when no entry has that id.
void rebuild_input_space(State& state, const processor::StreamInput& spaces);

}  // namespace velotone
