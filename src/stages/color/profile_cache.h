#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "states/stream_space.h"

namespace velotone {

class CameraProfile;
class FilmProfile;

namespace impl {

// The profile tables loaded from profile files, kept for the whole process
// and shared by every instance and render: one entry per profile file,
// source colour space (id and type), table option and command queue (a
// table lives on the queue's device). A file that cannot be read, whose
// tables cannot be built or that holds none (an empty film profile file
// reads as one without tables) is never kept, so the next look-up tries
// again.
// One lock serialises every look-up and load.
template <class Profile>
class ProfileCache {
public:
    // The tables of `path` for the space and option, loaded on a miss; null
    // for an empty path, a missing file or a failed read or build.
    std::shared_ptr<Profile> get_or_load(const void* command_queue, const std::string& path,
                                         const std::string& cache_dir, const std::vector<uint8_t>& payload_key,
                                         const StreamSpace& space, int32_t table_option);
    // Drops every entry; kernels that hold a profile keep using it.
    void clear();

protected:
    ProfileCache() = default;

private:
    using Key = std::tuple<std::string, std::string, int32_t, int32_t, const void*>;

    std::mutex mutex_;
    std::map<Key, std::shared_ptr<Profile>> profiles_;
};

// Camera profiles (".clut"): one 3D table each.
class camera_profile_cache : public ProfileCache<CameraProfile> {
public:
    static camera_profile_cache& instance();
};

// Film and print profiles (".mlut"): up to four 3D tables each. Film and
// print stocks share the cache.
class film_profile_cache : public ProfileCache<FilmProfile> {
public:
    static film_profile_cache& instance();
};

}  // namespace impl
}  // namespace velotone
