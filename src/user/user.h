#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "camera/profile_storage.h"
#include "film/profile_storage.h"
#include "user/user_holder.h"

namespace velotone::platform {

// The user container of one plug-in identity: the user's identity and
// preferences (UserHolder) and the folders of the profile files. Building it
// creates the container folder (and its parents; 0700) so that the
// catalogues and the preferences can be made in it on a first run.
//
// Folders and files (D is the container folder):
//   camera / film / print LUT folder    D + "/LUTs/camera" | "/LUTs/film" | "/LUTs/print"
//                                       (relative: without D)
//   camera / film / print cache folder  the LUT folder + "/cache"
//   LUT file of an id                   the LUT folder + "/" + decimal string_hash(id)
//                                       + ".clut" (camera) or ".mlut" (film, print)
// The LUT folders are only named; the profile fetcher fills them. A cache
// folder is created (0700, with the LUT folder above it) the first time it is
// asked for, so that the profile files keep their meta cache there; where the
// container cannot be written that fails once, with a diagnostic line, and
// profile files are parsed on every load.
//
// The User owns the catalogue storages, made on the container folder in the
// order camera, film, print and released in the order camera, print, film;
// the storage pointers stay valid while the User lives.
class User : public UserHolder {
public:
    User(const std::string& container_name, uint32_t flags);
    ~User() override;

    virtual std::string get_camera_lut_dir(bool relative) const;
    virtual std::string get_camera_cache_dir() const;
    virtual std::string get_film_lut_dir(bool relative) const;
    virtual std::string get_film_cache_dir() const;
    virtual std::string get_print_lut_dir(bool relative) const;
    virtual std::string get_print_cache_dir() const;

    std::string get_camera_lut_path(const std::string& id, bool relative) const;
    std::string get_film_lut_path(const std::string& id, bool relative) const;
    std::string get_print_lut_path(const std::string& id, bool relative) const;

    camera::ProfileStorage* camera_profile_storage() const { return camera_storage_.get(); }
    film::ProfileStorage* film_profile_storage() const { return film_storage_.get(); }
    print::ProfileStorage* print_profile_storage() const { return print_storage_.get(); }

private:
    std::string lut_dir(const char* folder, bool relative) const;
    std::string made_cache_dir(std::once_flag& made, const std::string& lut_folder) const;

    mutable std::once_flag camera_cache_made_;
    mutable std::once_flag film_cache_made_;
    mutable std::once_flag print_cache_made_;

    // Declared in this order so that they are released camera, print, film.
    std::shared_ptr<film::ProfileStorage> film_storage_;
    std::shared_ptr<print::ProfileStorage> print_storage_;
    std::shared_ptr<camera::ProfileStorage> camera_storage_;
};

}  // namespace velotone::platform
