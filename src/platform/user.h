#pragma once

#include <cstdint>
#include <string>

#include "platform/user_holder.h"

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
// The folders are only named, never created.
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

private:
    std::string lut_dir(const char* kind, bool relative) const;
};

}  // namespace velotone::platform
