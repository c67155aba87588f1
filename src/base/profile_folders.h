#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velotone {

// The folders of a user container, written from the container folder, that
// hold profile files: the profile fetcher puts each kind's files in its own,
// and catalogue rows name a file by its path from the container folder.
inline constexpr const char* camera_profile_folder = "/LUTs/camera";
inline constexpr const char* film_profile_folder = "/LUTs/film";
inline constexpr const char* print_profile_folder = "/LUTs/print";

// Whether `path`, written from the container folder ("/LUTs/film/1.mlut"),
// names something below one of the profile folders. Names are compared with
// "." and doubled separators left out; links are not followed, and a path
// with a ".." component lies in none.
bool in_profile_folder(std::string_view path);

// Why the catalogue row `what` `id` may not name the profile file `path`:
// the refusal's text when the path lies outside the profile folders,
// nothing when it is empty or inside them.
std::optional<std::string> profile_path_refusal(const char* what, const std::string& id, const std::string& path);

}  // namespace velotone
