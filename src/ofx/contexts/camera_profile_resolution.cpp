#include "ofx/contexts/camera_profile_resolution.h"

#include <unistd.h>

#include <algorithm>

#include "document/profile_resolution.h"
#include "platform/user.h"
#include "states/utility.h"

namespace velotone::ofx {

using platform::camera::ProfileStorage;

namespace {

// Whether every change after now will show in `stamp`'s modification times.
bool settled(const ProfileStorage::ChangeStamp& stamp) {
    int64_t newest = 0;
    for (const auto& file : {stamp.file, stamp.log})
        if (file) newest = std::max(newest, file->modified_ns);
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    return now - newest >= std::chrono::nanoseconds(CameraProfileResolution::settle_time).count();
}

}  // namespace

bool CameraProfileResolution::look_up(State& state, const std::string& id, const platform::User& user,
                                      std::chrono::milliseconds wait) {
    // Taken first: a change committed during the look-up is looked up again.
    const auto stamp = user.camera_profile_storage()->change_stamp();
    const bool stamp_settled = settled(stamp);
    const Error error = resolve_camera_profile(state, id, &user, nullptr, wait);
    if (error && error.code() != 602) return false;
    kept_ = Kept{id, stamp, stamp_settled, state.input.camera.profile, !error};
    return true;
}

void CameraProfileResolution::resolve(const std::string& id, const platform::User& user) {
    if (!user.camera_profile_storage()) return;
    State scratch;
    scratch.input.space.type = StreamSpace::camera_type;
    // A look-up of the kept id that finds nothing keeps the kept file, as it
    // would in the State.
    if (kept_) scratch.input.camera.profile = kept_->reference;
    if (look_up(scratch, id, user, sql::OpenMode::default_busy_timeout)) next_attempt_ = {};
}

void CameraProfileResolution::apply(State& state, const std::string& id, const platform::User& user) {
    const ProfileStorage* storage = user.camera_profile_storage();
    if (!storage) return;
    const bool current = kept_ && kept_->id == id && kept_->settled && kept_->stamp == storage->change_stamp();
    const auto now = std::chrono::steady_clock::now();
    if (!current && now >= next_attempt_) {
        if (look_up(state, id, user, ProfileStorage::render_wait)) return;
        next_attempt_ = now + retry_interval;
    }
    // A new id whose look-up failed: the State holds what the look-up left.
    if (!kept_ || kept_->id != id) return;
    state.input.camera.profile = kept_->reference;
    if (!kept_->found) return;
    // The file may come or go without the catalogue changing.
    state.input.camera.profile.is_exist = !check_file_access(kept_->reference.get_path(), R_OK);
    state.input.camera.enabled = true;
    state.film.compression_enabled = false;
}

}  // namespace velotone::ofx
