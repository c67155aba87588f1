#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "base/error.h"
#include "sql/change_stamp.h"
#include "states/state.h"

namespace velotone::platform {
class User;
}

namespace velotone::ofx {

// One kind of profile that a context takes from one of the user's
// catalogues.
struct ProfileCatalogue {
    // The change stamp of the user's catalogue of this kind; nothing when
    // the user has none.
    std::optional<sql::ChangeStamp> (*stamp)(const platform::User& user);
    // Resolves `id` into the State's reference, waiting up to `wait` for a
    // lock on the catalogue; 602 for an id the catalogue does not hold.
    Error (*look_up)(State& state, const std::string& id, const platform::User& user, std::chrono::milliseconds wait);
    // The State's reference that the look-up writes.
    states::CLutFile& (*reference)(State& state);
    // What a profile the catalogue holds switches in the State beside its
    // reference; null for nothing.
    void (*switch_on)(State& state);
    // The text of a render refused while the catalogue is busy, with "%s"
    // for the profile id.
    const char* busy_refusal;
    // The id of the context's placeholder that names no profile (never
    // refused); null for none.
    const char* placeholder_id;
};

// The camera profile of a camera source, from the camera catalogue.
extern const ProfileCatalogue camera_profiles;
// The film stock, from the film catalogue.
extern const ProfileCatalogue film_profiles;

// The profile a context renders with. The profile is looked up in its
// catalogue when the stored profile id or the catalogue file changes, and
// the resolution is kept between renders, so that a render neither reads the
// catalogue nor waits for the profile fetcher's lock on it while nothing has
// changed. A kept resolution stands only for the id it belongs to: a render
// never takes another profile's in its place.
class CatalogueResolution {
public:
    // A look-up on the render path that could not be made is tried again
    // after this, not at every render, while the id's kept resolution stands.
    static constexpr std::chrono::milliseconds retry_interval{1000};
    // A write within the same tick of the file system's clock as the one
    // before leaves the catalogue's stamp as it was; a resolution made while
    // the catalogue's last change is younger than this is made again at the
    // next render.
    static constexpr std::chrono::milliseconds settle_time{100};

    explicit CatalogueResolution(const ProfileCatalogue& catalogue) : catalogue_(catalogue) {}

    // Looks `id` up now for a new selection, off the render path, waiting for
    // the catalogue as long as any catalogue operation does.
    void resolve(const std::string& id, const platform::User& user);

    // Writes the resolution of `id` into `state`, as the catalogue's look-up
    // does: the reference and, when the catalogue knows the id, what the
    // profile switches on. When the id or the catalogue has changed since the
    // kept resolution, `id` is looked up first, waiting at most the render
    // path's busy timeout in all; a look-up that fails then leaves the kept
    // resolution of `id` standing until it is tried again. Without one, every
    // render looks `id` up, and while the catalogue is busy the render is
    // refused (refusal()), unless `id` is the placeholder.
    void apply(State& state, const std::string& id, const platform::User& user);

    // Why the last apply() could not give the render the chosen profile: the
    // catalogue's busy text naming it; empty when it could.
    const std::string& refusal() const { return refusal_; }

private:
    enum class Outcome { kept, busy, failed };

    struct Kept {
        std::string id;
        sql::ChangeStamp stamp;
        bool settled = false;  // any later change alters the stamp
        states::CLutFile reference;
        bool found = false;
    };

    // The look-up into `state`; kept unless it failed for another reason
    // than an id the catalogue does not hold.
    Outcome look_up(State& state, const std::string& id, const platform::User& user, const sql::ChangeStamp& stamp,
                    std::chrono::milliseconds wait);

    const ProfileCatalogue& catalogue_;
    std::optional<Kept> kept_;
    std::chrono::steady_clock::time_point next_attempt_{};
    std::string refusal_;
};

}  // namespace velotone::ofx
