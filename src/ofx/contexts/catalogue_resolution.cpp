#include "ofx/contexts/catalogue_resolution.h"

#include <unistd.h>

#include <algorithm>

#include "base/utility.h"
#include "document/profile_resolution.h"
#include "ofx/contexts/film_list_placeholder.h"
#include "sql/error.h"
#include "user/user.h"

namespace velotone::ofx {

namespace {

// Whether every change after now will show in `stamp`'s modification times.
bool settled(const sql::ChangeStamp& stamp) {
    int64_t newest = 0;
    for (const auto& file : {stamp.file, stamp.log})
        if (file) newest = std::max(newest, file->modified_ns);
    const int64_t now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return now - newest >= std::chrono::nanoseconds(CatalogueResolution::settle_time).count();
}

// Copies into `reference` what a catalogue look-up wrote into `resolved`:
// the id, the file, its folders and whether it exists. Whether the chain
// normalises with the profile is the print paper's to say, and stays.
void take_resolution(states::CLutFile& reference, const states::CLutFile& resolved) {
    const bool normalize = reference.normalize;
    reference = resolved;
    reference.normalize = normalize;
}

template <class Storage>
std::optional<sql::ChangeStamp> stamp_of(const Storage* storage) {
    if (!storage) return std::nullopt;
    return storage->change_stamp();
}

}  // namespace

const ProfileCatalogue camera_profiles{
    [](const platform::User& user) { return stamp_of(user.camera_profile_storage()); },
    [](State& state, const std::string& id, const platform::User& user, std::chrono::milliseconds wait) {
        return resolve_camera_catalogue_profile(state, id, &user, wait);
    },
    [](State& state) -> states::CLutFile& { return state.input.camera.profile; },
    switch_camera_stage,
    "The camera catalogue is busy: the camera profile \"%s\" will apply when it is free.",
    nullptr,
};

const ProfileCatalogue film_profiles{
    [](const platform::User& user) { return stamp_of(user.film_profile_storage()); },
    [](State& state, const std::string& id, const platform::User& user, std::chrono::milliseconds wait) {
        return resolve_film_profile(state, id, &user, wait);
    },
    [](State& state) -> states::CLutFile& { return state.film.profile; },
    nullptr,
    "The film catalogue is busy: the film stock \"%s\" will apply when it is free.",
    update_profiles_id,
};

CatalogueResolution::Outcome CatalogueResolution::look_up(State& state, const std::string& id,
                                                          const platform::User& user, const sql::ChangeStamp& stamp,
                                                          std::chrono::milliseconds wait) {
    // `stamp` is taken before: a change committed during the look-up is
    // looked up again.
    const bool stamp_settled = settled(stamp);
    const Error error = catalogue_.look_up(state, id, user, wait);
    if (error && error.code() != 602) return sql::is_busy(error) ? Outcome::busy : Outcome::failed;
    kept_ = Kept{id, stamp, stamp_settled, catalogue_.reference(state), !error};
    return Outcome::kept;
}

void CatalogueResolution::resolve(const std::string& id, const platform::User& user) {
    const auto stamp = catalogue_.stamp(user);
    if (!stamp) return;
    State scratch;
    // A look-up of the kept id that finds nothing keeps the kept file, as it
    // would in the State.
    if (kept_) take_resolution(catalogue_.reference(scratch), kept_->reference);
    if (look_up(scratch, id, user, *stamp, sql::OpenMode::default_busy_timeout) == Outcome::kept) next_attempt_ = {};
}

void CatalogueResolution::apply(State& state, const std::string& id, const platform::User& user) {
    refusal_.clear();
    const auto stamp = catalogue_.stamp(user);
    if (!stamp) return;
    const bool kept_for_id = kept_ && kept_->id == id;
    const bool current = kept_for_id && kept_->settled && kept_->stamp == *stamp;
    const auto now = std::chrono::steady_clock::now();
    // An id without a kept resolution has nothing to fall back on: every
    // render looks it up until it resolves.
    if (!current && (!kept_for_id || now >= next_attempt_)) {
        const Outcome outcome = look_up(state, id, user, *stamp, sql::OpenMode::render_busy_timeout);
        if (outcome == Outcome::kept) return;
        next_attempt_ = now + retry_interval;
        const bool placeholder = catalogue_.placeholder_id && id == catalogue_.placeholder_id;
        if (outcome == Outcome::busy && !kept_for_id && !placeholder)
            refusal_ = string_format(catalogue_.busy_refusal, id.c_str());
    }
    // A new id whose look-up failed: the State holds what the look-up left.
    if (!kept_for_id) return;
    states::CLutFile& reference = catalogue_.reference(state);
    take_resolution(reference, kept_->reference);
    if (!kept_->found) return;
    // The file may come or go without the catalogue changing.
    reference.is_exist = !check_file_access(kept_->reference.get_path(), R_OK);
    if (catalogue_.switch_on) catalogue_.switch_on(state);
}

}  // namespace velotone::ofx
