#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "base/error.h"
#include "base/expected.h"

namespace velotone::platform {

// The user's preferences: named JSON values kept in one file, whose whole
// content is the MessagePack encoding of a JSON object (a missing or empty
// file holds no preferences: null). Nothing is cached: every operation reads
// the file again and every write replaces it whole.
//
// Every operation runs under one process-wide mutex and then an exclusive
// file lock on the preferences file, so holders in this process and other
// processes sharing the folder take turns. A writable holder creates the
// folder (0700) and the file (empty) before locking it; a read-only one never
// creates or writes anything.
//
// A symbolic link in the file's place is read through but never written
// through or replaced, and never given a target that does not exist.
//
// Errors: 602 "file %s could not be opened or found" when something other
// than a file (a FIFO, a folder) stands at the path, the file is there but
// cannot be read (a write then leaves it as it is), or it cannot be written
// (replace_file), and "file %s is a symbolic link and is not written
// through"; 604 a file that does not decode, nests deeper than
// json_nesting_limit (or a stored value that is not an object when setting),
// with the path and the decoder's text; 605 "dir %s could not be created" for
// the folder when it is missing and the holder is read-only, or when creating
// it fails.
class PreferencesFile {
public:
    PreferencesFile(std::string path, std::string folder, bool read_only);

    const std::string& path() const { return path_; }

    // The member `key` of the stored object; null when there is no such
    // member or the stored value is not an object.
    Expected<nlohmann::json> get_preference(const std::string& key) const;
    // Sets the member `key` to `value`, keeping the other members; first
    // removes the temporary files that writers which ended before renaming
    // left beside the file (remove_stale_temporaries). A read-only holder
    // reads and checks the file but writes nothing and reports success.
    Error set_preference(const nlohmann::json& value, const std::string& key) const;
    // Success when the file decodes.
    Error check_preferences() const;

    // Copies the preferences file of the container `old_container_name`
    // under `application_folder` to this holder's path when this holder has
    // none yet. Failures copy nothing and are not reported; a read-only
    // holder copies nothing.
    void migrate(const std::string& application_folder, const std::string& old_container_name) const;

private:
    std::string path_;
    std::string folder_;
    bool read_only_;
};

// Reads and decodes the preferences file at `path` (takes no lock). First
// makes sure `folder` exists: when it is missing, a read-only caller gets
// 605 and a writable one creates it (one level, mode 0700). No file, or an
// empty one, gives null; a file that cannot be read, or anything else than a
// file at the path, gives 602. A file that is not exactly one MessagePack value of at most
// json_nesting_limit levels makes the decoder throw.
Expected<nlohmann::json> read_preferences(const std::string& path, const std::string& folder, bool read_only);

}  // namespace velotone::platform
