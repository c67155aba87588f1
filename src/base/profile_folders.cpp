/*
 * Decides whether a profile path lies below one of the three profile folders, and words the
 * refusal when it does not. Paths are split into components and compared name by name, without
 * touching the disk.
 */
#include "base/profile_folders.h"

#include "base/error.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace velotone {

namespace {

// The names of a path's components, "." and empty ones left out; nothing
// when one of them is "..".
std::optional<std::vector<std::string_view>> component_names(std::string_view path) {
    // These views point into the caller's path, which must outlive them.
    std::vector<std::string_view> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view name = path.substr(start, end - start);
        if (name == "..") return std::nullopt;
        if (!name.empty() && name != ".") names.push_back(name);
        start = end + 1;
    }
    return names;
}

}  // namespace

bool in_profile_folder(std::string_view path) {
    const auto names = component_names(path);
    if (!names) return false;
    return std::ranges::any_of(
        std::initializer_list<const char*>{camera_profile_folder, film_profile_folder, print_profile_folder},
        [&](const char* folder) {
            const auto base = *component_names(folder);
            // The strict size test shuts out the folder itself and keeps std::equal within names.
            // Whole names must match, so "/LUTs/films/1" is not under "/LUTs/film".
            return names->size() > base.size() && std::equal(base.begin(), base.end(), names->begin());
        });
}

std::optional<std::string> profile_path_refusal(const char* what, const std::string& id, const std::string& path) {
    if (path.empty() || in_profile_folder(path)) return std::nullopt;
    return string_format("%s %s: its profile file %s lies outside the container's profile folders", what, id.c_str(),
                         path.c_str());
}

}  // namespace velotone
