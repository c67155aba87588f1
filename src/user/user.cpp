/*
 * Derives the profile and cache paths of a user container from its folder, and opens the three
 * catalogue storages in it. Each LUT path getter goes through its folder getter to lut_dir, and
 * lut_file adds the file name; the cache getters pass the absolute LUT folder to made_cache_dir.
 * The container folder must be made before the storages, which are built on it.
 */
#include "user/user.h"

#include "base/log.h"
#include "base/profile_folders.h"
#include "base/string_hash.h"
#include "base/utility.h"

namespace velotone::platform {

namespace {

// Hashing gives a name of digits alone, so an id may hold characters such as "/" that a file name
// cannot. The name depends on string_hash staying unchanged: another result would no longer find
// files already on disk.
std::string lut_file(const std::string& folder, const std::string& id, const char* extension) {
    return folder + "/" + std::to_string(string_hash(id)) + extension;
}

}  // namespace

// The empty old container name means that no preferences are migrated. A folder that cannot be
// made is logged and construction goes on, so the storages are built in that case too.
User::User(const std::string& container_name, uint32_t flags) : UserHolder(container_name, {}, flags) {
    if (make_directories(get_container_dir().c_str(), 0700) != 0)
        log(" **** User Error: container dir %s could not be created", get_container_dir().c_str());
    camera_storage_ =
        std::make_shared<camera::ProfileStorage>(get_container_dir(), flags & user_flags::read_only_camera_catalogue);
    const bool film_read_only = flags & user_flags::read_only_film_catalogues;
    film_storage_ = std::make_shared<film::ProfileStorage>(get_container_dir(), film_read_only);
    print_storage_ = std::make_shared<print::ProfileStorage>(get_container_dir(), film_read_only);
}

User::~User() = default;

// No separator is added here, so the folder constant has to bring its own leading "/".
std::string User::lut_dir(const char* folder, bool relative) const {
    return (relative ? std::string() : get_container_dir()) + folder;
}

std::string User::get_camera_lut_dir(bool relative) const { return lut_dir(camera_profile_folder, relative); }
std::string User::get_film_lut_dir(bool relative) const { return lut_dir(film_profile_folder, relative); }
std::string User::get_print_lut_dir(bool relative) const { return lut_dir(print_profile_folder, relative); }

// Each profile kind passes its own flag, so making one cache folder does not mark the others as
// made. The lambda returns normally after a failure too, which sets the flag: there is one attempt
// and one log line per User, and the path is returned either way.
std::string User::made_cache_dir(std::once_flag& made, const std::string& lut_folder) const {
    std::string folder = lut_folder + "/cache";
    std::call_once(made, [&] {
        if (make_directories(folder.c_str(), 0700) != 0)
            log(" **** User Error: cache dir %s could not be created", folder.c_str());
    });
    return folder;
}

std::string User::get_camera_cache_dir() const { return made_cache_dir(camera_cache_made_, get_camera_lut_dir(false)); }
std::string User::get_film_cache_dir() const { return made_cache_dir(film_cache_made_, get_film_lut_dir(false)); }
std::string User::get_print_cache_dir() const { return made_cache_dir(print_cache_made_, get_print_lut_dir(false)); }

std::string User::get_camera_lut_path(const std::string& id, bool relative) const {
    return lut_file(get_camera_lut_dir(relative), id, ".clut");
}
std::string User::get_film_lut_path(const std::string& id, bool relative) const {
    return lut_file(get_film_lut_dir(relative), id, ".mlut");
}
std::string User::get_print_lut_path(const std::string& id, bool relative) const {
    return lut_file(get_print_lut_dir(relative), id, ".mlut");
}

}  // namespace velotone::platform
