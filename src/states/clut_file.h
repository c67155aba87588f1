#pragma once

#include <cstdint>
#include <string>

namespace velotone::states {

// A reference to a profile file (camera ".clut", film and print ".mlut") by
// its catalogue id, with the folders it is found and cached in.
//
// id_hash is the string hash of id (velotone::string_hash). A copy keeps the
// source's id_hash as stored; an assignment recomputes it from the new id.
struct CLutFile {
    std::string id;
    bool is_exist = false;  // the file was readable when the reference was last resolved
    bool normalize = true;  // the film chain normalises with this profile
    std::uint64_t id_hash = UINT64_MAX;
    std::string local_path;  // below storage_dir_path
    std::string cache_dir_path;
    std::string storage_dir_path;

    CLutFile() = default;
    CLutFile(const CLutFile& other) = default;
    CLutFile& operator=(const CLutFile& other);
    ~CLutFile() = default;

    // storage_dir_path followed by local_path, as they are; empty when
    // local_path has a ".." component, so that a path from a downloaded
    // catalogue cannot leave the storage folder.
    std::string get_path() const;
    std::string get_cache_dir_path() const { return cache_dir_path; }
    std::string get_storage_dir_path() const { return storage_dir_path; }
    void set_cache_dir_path(const std::string& path) { cache_dir_path = path; }
    void set_storage_dir_path(const std::string& path) { storage_dir_path = path; }

    // id and id_hash from the item's id, local_path from its local path
    // (catalogue items with `id` and `local_path` members).
    template <class Item>
    void set_from_profile(const Item& item) {
        set(item.id, item.local_path);
    }
    void set_id(const std::string& new_id);
    void set(const std::string& new_id, const std::string& new_local_path);

    // Written without a class version: "id", "is_exist", "normalize",
    // "id_hash", the three paths, then the string hashes of the three paths
    // ("path_hash", "cache_dir_hash", "storage_dir_hash"), which are never read.
    template <class Archive>
    void save(Archive& archive) const;
    template <class Archive>
    void load(Archive& archive);
};

}  // namespace velotone::states
