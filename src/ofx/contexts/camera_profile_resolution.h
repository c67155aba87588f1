#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "camera/profile_storage.h"
#include "states/state.h"

namespace velotone::platform {
class User;
}

namespace velotone::ofx {

// The camera profile an input context renders with. The profile is looked
// up in the user's camera catalogue when the stored profile id or the
// catalogue file changes, and the resolution is kept between renders, so
// that a render neither reads the catalogue nor waits for the profile
// fetcher's lock on it while nothing has changed.
class CameraProfileResolution {
public:
    // A look-up on the render path that could not be made is tried again
    // after this, not at every render.
    static constexpr std::chrono::milliseconds retry_interval{1000};
    // A write within the same tick of the file system's clock as the one
    // before leaves the catalogue's stamp as it was; a resolution made while
    // the catalogue's last change is younger than this is made again at the
    // next render.
    static constexpr std::chrono::milliseconds settle_time{100};

    // Looks `id` up now for a new selection, off the render path, waiting for
    // the catalogue as long as any catalogue operation does.
    void resolve(const std::string& id, const platform::User& user);

    // Writes the resolution of `id` into the State of a camera source, as
    // resolve_camera_profile does: the camera profile reference and, when the
    // catalogue knows the id, the camera stage on and film compression off.
    // When the id or the catalogue has changed since the kept resolution,
    // `id` is looked up first, waiting only the storage's render wait for a
    // lock; a look-up that fails then leaves the last resolution standing
    // until it is tried again.
    void apply(State& state, const std::string& id, const platform::User& user);

private:
    struct Kept {
        std::string id;
        platform::camera::ProfileStorage::ChangeStamp stamp;
        bool settled = false;  // any later change alters the stamp
        states::CLutFile reference;
        bool found = false;
    };

    // The look-up into `state`; kept unless it failed for another reason
    // than an id the catalogue does not hold.
    bool look_up(State& state, const std::string& id, const platform::User& user, std::chrono::milliseconds wait);

    std::optional<Kept> kept_;
    std::chrono::steady_clock::time_point next_attempt_{};
};

}  // namespace velotone::ofx
