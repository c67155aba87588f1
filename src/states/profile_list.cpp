/*
 * Loads a tool's preset lists from JSON files into a map keyed by variant id and keeps that map
 * for the life of the process. For each variant the loader builds a path, reads the text and
 * passes it to the list reader, which fills the list through the load templates, drops refused
 * items and then indexes the ids. Failures stay within one variant, so the loop carries on with
 * the next. The templates are defined here and instantiated at the end, so a further tool needs a
 * line there.
 */
#include "states/profile_list.h"

#include <sstream>

#include "base/file_io.h"
#include "base/log.h"
#include "base/string_hash.h"
#include "states/json_archive.h"
#include "states/json_input.h"
#include "states/ranged_value.h"

namespace velotone::states {

using cereal::make_nvp;

namespace detail {

template <class T>
template <class Archive>
void ProfileItem<T>::load(Archive& archive, std::uint32_t) {
    // Has to exist before the archive call, because only ranges loaded during its lifetime are
    // counted; a fresh one per item keeps one preset's turned range from marking its neighbours.
    const TurnedRanges turned;
    archive(make_nvp("name", name), make_nvp("id", id), make_nvp("profile", profile));
    refused = turned.count() > 0;
}

template <class Item, const char* Name, const char* Group>
template <class Archive>
void ProfileList<Item, Name, Group>::load(Archive& archive, std::uint32_t) {
    archive(make_nvp("name", name), make_nvp("group_name", group_name), make_nvp("revision", revision),
            make_nvp("default_id", default_id), make_nvp("profiles", profiles));
}

template <class Item, const char* Name, const char* Group>
void ProfileList<Item, Name, Group>::build_id_index() {
    for (std::size_t position = 0; position < profiles.size(); ++position)
        id_index[string_hash(profiles[position].id)] = static_cast<std::int64_t>(position);
}

}  // namespace detail

namespace {

// Reads as much of the list as the file's text holds, less its bad presets;
// the index is built only when the whole list was read.
template <class List>
void read_profile_list(const std::string& file_text, List& list) {
    const auto drop_refused = [&] {
        const auto dropped = std::erase_if(list.profiles, [](const auto& item) { return item.refused; });
        if (dropped > 0) log("Tool profile list %s: %zu bad presets refused", List::tool_name, std::size_t(dropped));
    };
    try {
        std::istringstream text(with_readable_numbers(file_text));
        JsonInputArchive archive(text);
        // The list sits under its group name in the file, for example "film" for grain and "dirt"
        // for film damage.
        archive(make_nvp(List::group, list));
        // Must come before indexing, since removal shifts later items down: with a, b, c and b
        // refused, c moves from position 2 to 1 and is indexed there.
        drop_refused();
        list.build_id_index();
    } catch (const std::exception&) {
        // The exception may have skipped the call above, so refused items among those already read
        // are removed here too.
        drop_refused();
    }
}

}  // namespace

const std::vector<ProfileVariant>& profile_variants() {
    static const std::vector<ProfileVariant> variants{{-1, ""}, {0, "cinematic"}, {1, "photo"}};
    return variants;
}

std::string profile_list_path(const std::string& bundle_path, const char* tool_name, const char* group,
                              const ProfileVariant& variant) {
    std::string path = bundle_path + "/Contents/Resources/profiles/" + tool_name + "/index_";
    // For grain, id -1 ends in "grain/index_film.json" and id 0 in
    // "grain/index_cinematic_film.json".
    if (variant.id != -1) path += variant.name + "_";
    return path + group + ".json";
}

template <class T>
ProfileRepository<T> load_profile_repository(const std::string& bundle_path) {
    using List = typename ProfileListOf<T>::type;
    ProfileRepository<T> repository;
    for (const ProfileVariant& variant : profile_variants()) {
        try {
            const std::string path = profile_list_path(bundle_path, List::tool_name, List::group, variant);
            const auto text = read_regular_file(path);
            if (!text) {
                log("Tool profile %s has not been found", path.c_str());
                continue;
            }
            List list;
            read_profile_list(*text, list);
            // Also reached after a partial read, because read_profile_list swallows the parse
            // exception.
            repository.insert_or_assign(variant.id, std::move(list));
        } catch (const std::exception&) {
        }
    }
    return repository;
}

template <class T>
const ProfileRepository<T>& profile_repository() {
    // One static per tool type; concurrent first callers wait until the load has finished.
    static const ProfileRepository<T> repository = load_profile_repository<T>();
    return repository;
}

#define VELOTONE_PROFILE_TOOL(Tool)                                                     \
    template ProfileRepository<Tool> load_profile_repository<Tool>(const std::string&); \
    template const ProfileRepository<Tool>& profile_repository<Tool>()

VELOTONE_PROFILE_TOOL(Bloom);
VELOTONE_PROFILE_TOOL(FilmBreath);
VELOTONE_PROFILE_TOOL(FilmDamage);
VELOTONE_PROFILE_TOOL(GateWeave);
VELOTONE_PROFILE_TOOL(Grain);
VELOTONE_PROFILE_TOOL(Halation);

}  // namespace velotone::states
