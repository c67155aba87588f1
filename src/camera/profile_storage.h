#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "base/expected.h"
#include "camera/records.h"
#include "sql/change_stamp.h"
#include "sql/connection.h"
#include "sql/table.h"

namespace velotone::platform::camera {

// The camera catalogue in the user's container, "camera_profile_1_4.db",
// which the profile fetcher fills and the input tool lists. Queries return
// published rows only, or every row when "VELOTONE_TEST_MODE_PROFILES" is set
// at construction. Records come back from the rows' `data` alone. List
// queries report a failure as an empty list and pass over (with a diagnostic
// line) a row that does not fit its record or whose record does not decode;
// look-ups and writers return the error. Every operation but the constructor
// runs under the object's lock, and each works on a connection of its own
// that it closes when done. A read-only storage opens the file read-only; a
// file that does not exist is an empty catalogue. A profile whose file path
// leaves the container's profile folders (in_profile_folder) is neither
// listed nor given: its look-up is refused (400, naming it).
class ProfileStorage {
public:
    // A writable storage synchronises the file's schema (once per path and
    // process) and fills in the key of profile rows stored without one.
    // Never throws: failures are logged and the storage is usable.
    ProfileStorage(const std::string& container_dir, bool read_only);
    ProfileStorage(const ProfileStorage&) = delete;
    ProfileStorage& operator=(const ProfileStorage&) = delete;

    // Vendors by name.
    std::vector<Vendor> get_vendors() const;
    // Models of a vendor by name.
    std::vector<Model> get_models(const std::string& vendor_id) const;
    // Video-enabled profiles of a vendor's model of at least that row generation, by caption.
    std::vector<Profile> get_profiles(const std::string& vendor_id, const std::string& model_id,
                                      int32_t min_db_version) const;
    // Ids of every video-enabled profile, by caption.
    std::vector<std::string> get_profile_ids() const;

    // One profile by id, by the key of its id or by format; 602 when none.
    // Past `wait` for another connection's lock on the file, 400 with the
    // lock's error; a wait shorter than the default (the render path's)
    // also bounds the wait for this storage's other operations
    // (sql::lock_for_operation).
    Expected<Profile> get_profile(const std::string& id, int32_t min_db_version,
                                  std::chrono::milliseconds wait = sql::OpenMode::default_busy_timeout) const;
    Expected<Profile> get_profile_by_hash(uint64_t hash, int32_t min_db_version,
                                          std::chrono::milliseconds wait = sql::OpenMode::default_busy_timeout) const;
    Expected<Profile> get_profile_by_format(const std::string& format_id, int32_t min_db_version) const;

    // Replaces the vendors, models and formats with the catalogue's (the first
    // of equal ids wins), unpublishes published profiles whose format is gone,
    // and re-derives publication from the profiles. All or nothing.
    Error import_catalogue(const Catalogue& catalogue);
    // Stores one profile (replacing the one of its id, and the one of its
    // vendor, model and format) and re-derives its vendor's and model's
    // publication. All or nothing.
    Error update_profile(const Profile& profile);

    // The file's change stamp; taking it opens no file and takes no lock.
    sql::ChangeStamp change_stamp() const;

    bool read_only() const { return read_only_; }
    const std::string& container_dir() const { return container_dir_; }
    const std::string& db_path() const { return db_path_; }
    bool test_mode() const { return test_mode_; }

private:
    void fill_missing_hashes();
    template <typename Record, typename Select>
    std::vector<Record> list(const Select& select) const;
    template <typename Select>
    Expected<Profile> look_up(const Select& select, const char* not_found,
                              std::chrono::milliseconds wait = sql::OpenMode::default_busy_timeout) const;
    sql::RowSkipped skipped_row_log() const;
    template <typename Write>
    Error write(const Write& statements);
    void set_vendors_published(sql::Connection& connection, bool flag, const std::string& vendor_id) const;
    void set_models_published(sql::Connection& connection, bool flag, const std::string& model_id) const;

    bool read_only_;
    std::string container_dir_;
    std::string db_path_;
    bool video_only_ = true;
    mutable std::mutex mutex_;
    bool test_mode_;
};

}  // namespace velotone::platform::camera
