/*
 * Keeps a profile reference's id, hash and paths together, and reads and writes them as JSON. The
 * setters and assignment derive id_hash from the id, while a load takes it as stored.
 */
#include "states/clut_file.h"

#include <string_view>

#include "base/string_hash.h"
#include "states/json_archive.h"

namespace velotone::states {

using cereal::make_nvp;

namespace {

// Compares whole components between slashes: "a/../b" is caught, "a..b/c" is not.
bool has_parent_component(std::string_view path) {
    size_t start = 0;
    while (start <= path.size()) {
        // Without a further slash find returns npos; min turns that into the end of the path, so
        // the last component is compared too and the next start ends the loop.
        const size_t end = std::min(path.find('/', start), path.size());
        if (path.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

// A path member that is missing or not a string is skipped: the member keeps
// its value and reading goes on.
template <class Archive>
void load_optional_path(Archive& archive, const char* key, std::string& path) {
    try {
        archive(make_nvp(key, path));
    } catch (const cereal::Exception&) {
    }
}

}  // namespace

CLutFile& CLutFile::operator=(const CLutFile& other) {
    id = other.id;
    is_exist = other.is_exist;
    normalize = other.normalize;
    // Hashed from the new id, since other may carry a stored hash that does not match its id.
    id_hash = string_hash(id);
    local_path = other.local_path;
    cache_dir_path = other.cache_dir_path;
    storage_dir_path = other.storage_dir_path;
    return *this;
}

std::string CLutFile::get_path() const {
    if (has_parent_component(local_path)) return {};
    return storage_dir_path + local_path;
}

void CLutFile::set_id(const std::string& new_id) {
    id = new_id;
    id_hash = string_hash(id);
}

void CLutFile::set(const std::string& new_id, const std::string& new_local_path) {
    set_id(new_id);
    local_path = new_local_path;
}

template <class Archive>
void CLutFile::save(Archive& archive) const {
    // The three path hashes have no fields of their own and are computed at each save.
    archive(make_nvp("id", id), make_nvp("is_exist", is_exist), make_nvp("normalize", normalize),
            make_nvp("id_hash", id_hash), make_nvp("local_path", local_path),
            make_nvp("cache_dir_path", cache_dir_path), make_nvp("storage_dir_path", storage_dir_path),
            make_nvp("path_hash", string_hash(local_path)), make_nvp("cache_dir_hash", string_hash(cache_dir_path)),
            make_nvp("storage_dir_hash", string_hash(storage_dir_path)));
}

template <class Archive>
void CLutFile::load(Archive& archive) {
    // These four members are required: an exception for a missing one leaves load, whereas the
    // paths below may be absent and then keep their earlier values.
    archive(make_nvp("id", id), make_nvp("is_exist", is_exist), make_nvp("normalize", normalize),
            make_nvp("id_hash", id_hash));
    load_optional_path(archive, "local_path", local_path);
    load_optional_path(archive, "cache_dir_path", cache_dir_path);
    load_optional_path(archive, "storage_dir_path", storage_dir_path);
}

VELOTONE_JSON_UNVERSIONED_HOOKS(CLutFile);

}  // namespace velotone::states
