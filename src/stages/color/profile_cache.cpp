/*
 * Loads camera and film profiles on demand through one shared routine and keeps those that succeed
 * in a map. ProfileKind supplies what differs by type: the reader, the constructor call, the log
 * name and the test for tables. A look-up checks the path, takes the lock, searches the map and
 * only on a miss reads the file and builds the profile. Failures are logged and return null
 * without touching the map.
 */
#include "stages/color/profile_cache.h"

#include <unistd.h>

#include "base/log.h"
#include "base/utility.h"
#include "clut/profile_luts.h"
#include "platform/camera_profile_meta.h"
#include "platform/film_profile_meta.h"

namespace velotone::impl {

namespace {

// What differs between the two kinds of profile: the reader, the holder and
// the names in the diagnostics.
template <class Profile>
struct ProfileKind;

template <>
struct ProfileKind<CameraProfile> {
    using Meta = CameraProfileMeta;
    static constexpr const char* name = "Camera";
    static std::shared_ptr<CameraProfile> make(const void* queue, const StreamSpace& space, int32_t option) {
        return std::make_shared<CameraProfile>(queue, space, option, false);
    }
    // Empty because get_or_load calls it for both kinds and only the film kind logs a load.
    static void loaded(const Meta&, const std::string&, const std::string&) {}
    // A camera profile that loaded holds its one table.
    static bool holds_a_table(const CameraProfile&) { return true; }
};

template <>
struct ProfileKind<FilmProfile> {
    using Meta = FilmProfileMeta;
    static constexpr const char* name = "Film";
    static std::shared_ptr<FilmProfile> make(const void* queue, const StreamSpace& space, int32_t option) {
        return std::make_shared<FilmProfile>(queue, CLut::Type::lut_3d, space, option, false);
    }
    static void loaded(const Meta& meta, const std::string& path, const std::string& cache_dir) {
        log(" **********  Film Profile Cache load: %s: %s from cache dir: %s", meta.get_id().c_str(), path.c_str(),
            cache_dir.c_str());
    }
    // A file that reads without any table (an empty one does) is kept no
    // more than one that fails to read.
    static bool holds_a_table(const FilmProfile& profile) {
        // One filled slot is enough, so a film profile with some tables missing is still kept.
        for (int slot = 0; slot < FilmProfile::slot_count; ++slot)
            if (profile.get_clut(slot)) return true;
        return false;
    }
};

}  // namespace

template <class Profile>
std::shared_ptr<Profile> ProfileCache<Profile>::get_or_load(const void* queue, const std::string& path,
                                                            const std::string& cache_dir,
                                                            const std::vector<uint8_t>& payload_key,
                                                            const StreamSpace& space, int32_t option) {
    using Kind = ProfileKind<Profile>;
    if (path.empty()) return nullptr;
    // A nonzero result means the file was not found. This runs before the map is searched, so a
    // cached profile whose file has since gone yields null too, though its entry stays.
    if (check_file_access(path, F_OK)) {
        log(" **********  %s Profile Cache error: file %s not found", Kind::name, path.c_str());
        return nullptr;
    }
    // Held through the load as well: two threads asking for the same new profile load it once, and
    // the second gets the first one's entry.
    std::lock_guard lock(mutex_);
    // The file's content is not part of the key, so a file rewritten under the same path keeps
    // giving the old tables until clear().
    const Key key{path, space.id, space.type, option, queue};
    if (const auto hit = profiles_.find(key); hit != profiles_.end()) return hit->second;
    const auto meta = Kind::Meta::load(path, payload_key, cache_dir, false);
    if (!meta) {
        log(" **********  %s Profile Cache error: %s", Kind::name, meta.error().message().c_str());
        return nullptr;
    }
    Kind::loaded(*meta, path, cache_dir);
    auto profile = Kind::make(queue, space, option);
    if (const Error error = profile->load(*meta)) {
        log(" **********  %s Profile Cache error: %s", Kind::name, error.message().c_str());
        return nullptr;
    }
    if (!Kind::holds_a_table(*profile)) {
        log(" **********  %s Profile Cache error: %s holds no table", Kind::name, path.c_str());
        return nullptr;
    }
    // Reached only after every check has passed, so the map holds no null and a hit can be
    // returned as it is.
    profiles_[key] = profile;
    return profile;
}

template <class Profile>
void ProfileCache<Profile>::clear() {
    std::lock_guard lock(mutex_);
    profiles_.clear();
}

// The member bodies live in this source file, so other files link against these two
// instantiations; a further profile type needs its own ProfileKind and a line here.
template class ProfileCache<CameraProfile>;
template class ProfileCache<FilmProfile>;

// The local static is built on the first call, once even when threads race for it.
camera_profile_cache& camera_profile_cache::instance() {
    static camera_profile_cache cache;
    return cache;
}

film_profile_cache& film_profile_cache::instance() {
    static film_profile_cache cache;
    return cache;
}

}  // namespace velotone::impl
