/*
 * Reads and writes the camera catalogue file, turning each stored row back into a record from its
 * `data` bytes. List queries go through `list`, which leaves out a bad row and carries on; single
 * look-ups go through `look_up`, which hands the first failure to the caller. Both writers go
 * through `write`, which wraps their statements in one transaction. Publication of vendors, models
 * and formats is derived from the flag columns of the profile rows, so a writer changes the
 * profiles first and calls the `set_..._published` methods last.
 */
#include "camera/profile_storage.h"

#include <cstdlib>
#include <stdexcept>
#include <type_traits>

#include "base/log.h"
#include "base/profile_folders.h"
#include "base/string_hash.h"
#include "base/utility.h"
#include "camera/rows.h"
#include "camera/schema.h"
#include "camera/statements.h"
#include "sql/error.h"
#include "sql/operation_lock.h"
#include "sql/table.h"
#include "sql/transaction.h"

namespace velotone::platform::camera {

namespace {

constexpr const char* source_file = "src/camera/ProfileStorage";
// The value of R_OK for access(2), which is what check_file_access passes it to.
constexpr int read_access = 4;

// The record of a row; a profile whose file leaves the container's profile
// folders is refused, naming the row.
template <typename Record>
Record checked_record(const sql::Bytes& data) {
    Record record = decode_record<Record>(data);
    // Of the record types only Profile has a `local_path`, so the test has to be resolved at
    // compile time for the template to build for Vendor and Model. The exception thrown here drops
    // one row when it comes from `list` and becomes the returned error when it comes from
    // `look_up`.
    if constexpr (std::is_same_v<Record, Profile>) {
        if (const auto refusal = profile_path_refusal("Camera profile", record.id, record.local_path))
            throw std::runtime_error(*refusal);
    }
    return record;
}

}  // namespace

// The presence of the variable alone turns test mode on, whatever its value, and the result is
// kept for the object's lifetime. A container directory that fails the access check is only
// logged, and the schema step is still tried.
ProfileStorage::ProfileStorage(const std::string& container_dir, bool read_only)
    : read_only_(read_only),
      container_dir_(container_dir),
      db_path_(container_dir + "/" + db_file_name),
      test_mode_(std::getenv("VELOTONE_TEST_MODE_PROFILES") != nullptr) {
    // std::system_error derives from std::exception, so its handler has to come first to be
    // reached.
    try {
        if (check_file_access(container_dir_, read_access))
            log(" **** camera::ProfileStorage Error: %s %s %s:%i", "storage container dir is not created",
                container_dir_.c_str(), source_file, __LINE__);
        // With the file locked by another writer the repair would only wait
        // once more; it runs at the next construction.
        if (!read_only_ && sync_schema(db_path_)) fill_missing_hashes();
    } catch (const std::system_error& error) {
        log(" **** camera::ProfileStorage Error: %s %s %s:%i", error.what(), db_path_.c_str(), source_file, __LINE__);
    } catch (const std::exception& error) {
        log(" **** camera::ProfileStorage Error: %s %s %s:%i", db_path_.c_str(), error.what(), source_file, __LINE__);
    } catch (...) {
        log(" **** camera::ProfileStorage Error: %s", "unknown");
    }
}

// Rows stored before the key column existed hold 0 there and cannot be found
// by id until their key is written.
void ProfileStorage::fill_missing_hashes() {
    // Takes no lock on `mutex_`: its one caller is the constructor, when no other thread can hold
    // the object yet.
    Storage storage = init_storage(db_path_, read_only_);
    sql::Connection& connection = storage.connection();
    sql::Transaction transaction(connection);
    for (const ProfileRow& row : select_profiles_without_hash(connection, skipped_row_log()))
        update_profile_hash(connection, string_hash(row.id), row.id);
    // The new keys become visible together. If an update throws, this line is not reached and the
    // constructor logs the failure; the rows still hold 0 and are picked up by a later
    // construction.
    transaction.commit();
}

sql::RowSkipped ProfileStorage::skipped_row_log() const {
    // Captures nothing, so the returned callback does not depend on the storage staying alive. The
    // select functions call it for rows that do not fit, and `list` calls it for records that do
    // not decode.
    return [](const std::string& key, const std::exception& error) {
        log(" **** camera::ProfileStorage Error: row %s passed over: %s %s:%i", key.c_str(), error.what(), source_file,
            __LINE__);
    };
}

// A row that does not fit its record, or whose record does not decode, is
// left out; the others are listed.
template <typename Record, typename Select>
std::vector<Record> ProfileStorage::list(const Select& select) const {
    std::lock_guard lock(mutex_);
    try {
        Storage storage = init_storage(db_path_, read_only_);
        const sql::RowSkipped skipped = skipped_row_log();
        const auto rows = select(storage.connection(), skipped);
        std::vector<Record> records;
        records.reserve(rows.size());
        for (const auto& row : rows) {
            // This inner handler keeps one bad record from costing the whole list: of three rows
            // whose second does not decode, the first and third are returned. A failure outside
            // it, such as in opening the file or in the select, ends in the outer handlers and
            // gives an empty list.
            try {
                records.push_back(checked_record<Record>(row.data));
            } catch (const std::exception& error) {
                skipped(row.id, error);
            }
        }
        return records;
    } catch (const std::exception& error) {
        log(" **** camera::ProfileStorage Error: %s %s:%i", error.what(), source_file, __LINE__);
    } catch (...) {
        log(" **** camera::ProfileStorage Error: %s", "unknown");
    }
    return {};
}

std::vector<Vendor> ProfileStorage::get_vendors() const {
    // Capturing by reference is sound here and in the queries below, because `list` and `look_up`
    // run the callback before they return and do not keep it.
    return list<Vendor>([&](sql::Connection& c, const sql::RowSkipped& skipped) {
        return select_listed_vendor_rows(c, skipped, test_mode_);
    });
}

std::vector<Model> ProfileStorage::get_models(const std::string& vendor_id) const {
    return list<Model>([&](sql::Connection& c, const sql::RowSkipped& skipped) {
        return select_listed_model_rows(c, skipped, test_mode_, vendor_id);
    });
}

std::vector<Profile> ProfileStorage::get_profiles(const std::string& vendor_id, const std::string& model_id,
                                                  int32_t min_db_version) const {
    return list<Profile>([&](sql::Connection& c, const sql::RowSkipped& skipped) {
        return select_listed_profile_rows(c, skipped, test_mode_, vendor_id, model_id, min_db_version);
    });
}

std::vector<std::string> ProfileStorage::get_profile_ids() const {
    // Goes through full Profile records although only ids are wanted, so that a profile with an
    // undecodable record or a refused path is left out here just as in get_profiles. No minimum
    // row generation is applied.
    std::vector<std::string> ids;
    for (auto& profile : list<Profile>([&](sql::Connection&c, const sql::RowSkipped&skipped) {
             return select_listed_video_profile_rows(c, skipped, test_mode_);
         }))
        ids.push_back(std::move(profile.id));
    return ids;
}

// Uses only the first row the select gives. Finding no row is reported as 602 with the caller's
// text, while exceptions, including a refused path, are converted by sql::operation_error.
template <typename Select>
Expected<Profile> ProfileStorage::look_up(const Select& select, const char* not_found,
                                          std::chrono::milliseconds wait) const {
    try {
        // The deadline is fixed before the lock is requested, so both waits draw on the same time.
        // With a short wait of 50 ms, spending 30 ms on another operation of this object leaves
        // about 20 ms for the file's lock.
        const auto deadline = sql::operation_deadline(wait);
        const auto lock = sql::lock_for_operation(mutex_, deadline, "camera catalogue in use by another operation");
        Storage storage = init_storage(db_path_, read_only_, deadline);
        const auto rows = select(storage.connection());
        if (rows.empty()) return unexpected_error(Error(602, not_found));
        return checked_record<Profile>(rows.front().data);
    } catch (const std::exception& error) {
        return unexpected_error(sql::operation_error(error));
    } catch (...) {
        log(" **** camera::ProfileStorage Error: %s", "unknown");
        return unexpected_error(Error(400, "unknown"));
    }
}

Expected<Profile> ProfileStorage::get_profile(const std::string& id, int32_t min_db_version,
                                              std::chrono::milliseconds wait) const {
    // Ids are looked up through their hash, the indexed column that make_row fills with the same
    // string_hash; changing the function on one side only would make stored profiles unfindable.
    return get_profile_by_hash(string_hash(id), min_db_version, wait);
}

Expected<Profile> ProfileStorage::get_profile_by_hash(uint64_t hash, int32_t min_db_version,
                                                      std::chrono::milliseconds wait) const {
    return look_up([&](sql::Connection& c) { return select_profile_rows_by_hash(c, test_mode_, hash, min_db_version); },
                   "Camera profile has not been found...", wait);
}

Expected<Profile> ProfileStorage::get_profile_by_format(const std::string& format_id, int32_t min_db_version) const {
    return look_up(
        [&](sql::Connection& c) { return select_profile_rows_by_format(c, test_mode_, format_id, min_db_version); },
        "Canera profile has not been found...");
}

template <typename Write>
Error ProfileStorage::write(const Write& statements) {
    // Refused before the lock is taken or the file opened, so a read-only storage answers at once
    // even while a query is running.
    if (read_only_) return Error(604, "Profile db is read only");
    std::lock_guard lock(mutex_);
    try {
        Storage storage = init_storage(db_path_, read_only_);
        sql::Connection& connection = storage.connection();
        // Declared after `storage`, so it is destroyed first, while its connection is still open.
        // When `statements` throws, commit is skipped and none of its changes are kept.
        sql::Transaction transaction(connection);
        statements(connection);
        transaction.commit();
        return Error();
    } catch (const std::exception& error) {
        return Error(400, error.what());
    } catch (...) {
        log(" **** camera::ProfileStorage Error: %s", "unknown");
        return Error(400, "unknown");
    }
}

Error ProfileStorage::import_catalogue(const Catalogue& catalogue) {
    return write([&](sql::Connection& connection) {
        // Profiles are not deleted: the catalogue carries none, and the rows already stored are
        // reconciled with the new formats further down.
        sql::run(connection, sql::delete_text(vendors_table().spec()));
        sql::run(connection, sql::delete_text(models_table().spec()));
        sql::run(connection, sql::delete_text(formats_table().spec()));
        for (const Vendor& vendor : catalogue.camera_vendors) {
            const VendorRow row = make_row(vendor);
            // The table was emptied above, so a hit can only be an earlier entry of this same
            // catalogue. For the ids a, b, a the second a is skipped; replace_row alone would let
            // the last one win.
            if (select_vendor_rows(connection, "id", vendor.id).empty())
                sql::replace_row(connection, vendors_table(), row);
        }
        for (const Model& model : catalogue.camera_models) {
            const ModelRow row = make_row(model);
            if (select_model_rows(connection, "id", model.id).empty())
                sql::replace_row(connection, models_table(), row);
        }
        for (const Format& format : catalogue.camera_formats) {
            const FormatRow row = make_row(format);
            if (select_format_rows(connection, "id", format.id).empty())
                sql::replace_row(connection, formats_table(), row);
        }
        // Has to follow the format inserts, since a profile is judged by whether its format is in
        // the new table. Passing the skip callback lets the import go on past a profile row that
        // does not fit.
        for (const ProfileRow& profile : select_all_profile_rows(connection, skipped_row_log())) {
            // The update matches on `format_id`, so it reaches the other profiles of the vanished
            // format as well. It changes the column and not the record in `data`, whose own
            // `is_published` stays as stored.
            if (select_format_rows(connection, "id", profile.format_id).empty() && profile.is_published)
                update_profile_flag(connection, "is_published", false, "format_id", profile.format_id);
            else if (video_only_ && !profile.is_video_enabled)
                update_format_published(connection, false, "id", profile.format_id);
        }
        // Only the true pass is needed, because make_row has just created these rows unpublished.
        // It runs after the loop so that profiles unpublished there no longer count.
        set_vendors_published(connection, true, "");
        set_models_published(connection, true, "");
    });
}

Error ProfileStorage::update_profile(const Profile& profile) {
    return write([&](sql::Connection& connection) {
        // One profile per vendor, model and format, also in a file whose
        // unique index on them could not be made.
        delete_profiles_of_format(connection, profile.vendor_id, profile.model_id, profile.format_id);
        // Also replaces a row of the same id stored under another vendor, model or format, which
        // the delete above does not match.
        sql::replace_row(connection, profiles_table(), make_row(profile));
        // The false pass comes first so that one published profile is enough: a vendor with one
        // published and one unpublished video profile is set to false, then to true. In the
        // reverse order it would end unpublished. The models below follow the same order.
        set_vendors_published(connection, false, profile.vendor_id);
        set_vendors_published(connection, true, profile.vendor_id);
        set_models_published(connection, false, profile.model_id);
        set_models_published(connection, true, profile.model_id);
    });
}

sql::ChangeStamp ProfileStorage::change_stamp() const { return sql::change_stamp(db_path_); }

// A vendor, with all its formats, takes `flag` when it has a video-enabled
// profile of that publication; an empty id stands for every vendor.
void ProfileStorage::set_vendors_published(sql::Connection& connection, bool flag, const std::string& vendor_id) const {
    if (read_only_) return;
    // The ids come from the profile rows as they stand inside the caller's transaction, so profile
    // changes must already have been written.
    for (const std::string& id : select_vendor_ids_to_publish(connection, flag, test_mode_, vendor_id)) {
        update_vendor_published(connection, flag, "id", id);
        update_format_published(connection, flag, "vendor_id", id);
    }
}

// A model takes `flag` when it has a profile of that publication; an empty
// id stands for every model.
void ProfileStorage::set_models_published(sql::Connection& connection, bool flag, const std::string& model_id) const {
    if (read_only_) return;
    // Formats are left alone here; their flag follows the vendor.
    for (const std::string& id : select_model_ids_to_publish(connection, flag, test_mode_, model_id))
        update_model_published(connection, flag, "id", id);
}

}  // namespace velotone::platform::camera
