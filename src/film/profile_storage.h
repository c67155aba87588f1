#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/expected.h"
#include "film/profile.h"
#include "film/rows.h"
#include "sql/change_stamp.h"
#include "sql/connection.h"
#include "sql/table.h"

namespace velotone::platform::film {

// A film stock catalogue in the user's container ("film_profiles_1_4.db"),
// which the profile fetcher fills and the film profile tool lists. Several
// revisions of an item may be stored; look-ups return the highest actual one.
// Every public operation but update_profile_unlocked runs under the object's
// lock and on a connection of its own, closed when it returns; list queries
// pass over (with a diagnostic line) a row that does not fit its record,
// look-ups and writers return the error. A read-only storage opens the file
// read-only; a file that does not exist is an empty catalogue.
//
// An item's profile file must lie in one of the container's profile folders
// (in_profile_folder): a look-up of an item whose path leaves them is
// refused (400, naming the item), and no file of it is read.
class ProfileStorage {
public:
    // A writable storage brings the file's schema in line (once per path and
    // process) and refreshes its rows: items whose profile file is missing
    // are marked not actual, missing expand attributes are read from the
    // profile files, and the listing is numbered. Never throws.
    ProfileStorage(const std::string& container_dir, const std::string& db_name, bool read_only);
    ProfileStorage(const std::string& container_dir, bool read_only);
    explicit ProfileStorage(const std::string& container_dir);  // read-only
    ProfileStorage(const ProfileStorage&) = delete;
    ProfileStorage& operator=(const ProfileStorage&) = delete;

    // The highest actual revision of an item of at least that row generation;
    // 602 "Film profile has not been found..." when there is none. Past
    // `wait` for another connection's lock on the file, 400 with the lock's
    // error; a wait shorter than the default (the render path's) bounds the
    // whole look-up, the wait for this storage's other operations included
    // (sql::operation_deadline).
    Expected<Profile> get_profile(const std::string& id, int32_t min_db_version,
                                  std::chrono::milliseconds wait = sql::OpenMode::default_busy_timeout) const;
    Expected<Profile> get_profile_by_hash(uint64_t key, int32_t min_db_version,
                                          std::chrono::milliseconds wait = sql::OpenMode::default_busy_timeout) const;
    Expected<Profile> get_profile_by_ordered_index(int32_t ordered_index, int32_t min_db_version) const;
    // The listing: the ids, with the caption of their highest revision, of
    // actual, video-enabled rows that are published (any, while
    // "VELOTONE_TEST_MODE_PROFILES" is set at the call), by id, each id
    // once; or the error that kept the file from being read (400, a lock
    // held past the busy timeout among them).
    Expected<std::vector<std::pair<std::string, std::string>>> list_profiles() const;
    // The listing's ids, and ids with captions; empty when it cannot be
    // read. The argument does not narrow the listing.
    std::vector<std::string> get_profile_ids(int32_t min_db_version) const;
    std::vector<std::pair<std::string, std::string>> get_profile_captions() const;
    // The listing position of an item's actual row; -1 when none.
    int32_t get_ordered_index(const std::string& id) const;

    // Writes the item unless its stored newest revision is current (at least
    // this revision, of this generation, with the same publication) and
    // `force` is off: earlier and equal revisions are replaced by one new row
    // and the listing renumbered, all or nothing.
    Error update_profile(const Profile& item, bool force);
    // The same without taking the lock; the caller provides the exclusion.
    Error update_profile_unlocked(const Profile& item, bool force);

    // Instances name catalogue items, overall and at time keys (a time in
    // seconds, kept to 1/10000 s). Each writer runs in one transaction.
    Error set_instance_profile(int32_t instance_id, const std::string& profile_id);
    Error set_time_key(int32_t instance_id, const std::string& profile_id, double time);
    Expected<Profile> get_instance_profile(int32_t instance_id) const;
    Expected<Profile> get_time_key_profile(int32_t instance_id, double time) const;
    std::vector<double> get_time_keys(int32_t instance_id) const;
    Error remove_instance(int32_t instance_id);
    Error remove_time_keys(int32_t instance_id);
    Error touch_instance(int32_t instance_id);
    // The newest `updated_at` of all rows (now when there is none); whether a
    // row is newer than the instance's records.
    int64_t get_last_update_time() const;
    bool has_newer_profiles(int32_t instance_id) const;

    // The file's change stamp; taking it opens no file and takes no lock.
    sql::ChangeStamp change_stamp() const;

    bool read_only() const { return read_only_; }
    const std::string& container_dir() const { return container_dir_; }
    const std::string& db_name() const { return db_name_; }
    const std::string& db_path() const { return db_path_; }

private:
    void refresh_actual();
    void refresh_presence(sql::Database& storage, const std::vector<ProfileRow>& rows);
    void renumber(sql::Connection& connection) const;
    sql::RowSkipped skipped_row_log() const;
    Expected<Profile> look_up_by_key(sql::Database& storage, uint64_t key, int32_t min_db_version) const;
    template <typename Select>
    Expected<Profile> look_up(sql::Database& storage, const Select& select) const;
    Error update_profile(sql::Database& storage, const Profile& item, bool force);
    template <typename Write>
    Error write(bool named_log, const Write& statements);

    bool read_only_;
    std::string container_dir_;
    std::string db_name_;
    std::string db_path_;
    bool video_only_ = true;
    mutable std::shared_mutex mutex_;
};

}  // namespace velotone::platform::film

namespace velotone::platform::print {

// The print stock catalogue: the film catalogue's storage over
// "print_profiles_1_4.db".
class ProfileStorage : public film::ProfileStorage {
public:
    ProfileStorage(const std::string& container_dir, bool read_only);
};

}  // namespace velotone::platform::print
