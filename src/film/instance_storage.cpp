// The instance and time-key operations of the film and print catalogues.

#include <cmath>
#include <ctime>

#include "base/log.h"
#include "base/string_hash.h"
#include "film/profile_storage.h"
#include "film/rows.h"
#include "film/schema.h"
#include "film/statements.h"
#include "sql/transaction.h"

namespace velotone::platform::film {

namespace {

// Used only as text in the log messages.
constexpr const char* source_file = "src/film/ProfileStorage";
// The row limit for the select_newest queries, whose callers read only front().
constexpr int32_t newest_only = 1;
// Stored keys depend on this factor: with another value, existing rows would no longer match the
// times they were written for.
constexpr double time_key_scale = 10000.0;

// A time as the `time` column holds it: in 1/10000 s, truncated. Times that
// have no such key (negative, not a number, too large) are refused.
uint64_t time_key(double time) {
    // For example 1.23456 s scales to 12345.6 and gets key 12345, so all times within one 1/10000
    // s share a key.
    const double scaled = time * time_key_scale;
    // The condition is negated so that NaN, for which both comparisons are false, is refused too.
    // The upper bound is 2^64, the first value that uint64_t cannot hold; converting it would be
    // undefined.
    if (!(scaled >= 0.0 && scaled < 18446744073709551616.0))
        throw std::out_of_range(string_format("Time %g has no time key", time));
    return uint64_t(scaled);
}

}  // namespace

// Runs `statements` as one transaction on a storage opened for this call, with the mutex held from
// before the opening until the return. Anything thrown inside skips the commit and comes back as a
// 400 error, so the callbacks report failure by throwing. `named_log` changes only the wording of
// the log line.
template <typename Write>
Error ProfileStorage::write(bool named_log, const Write& statements) {
    // Refused before the lock is taken and the database opened.
    if (read_only_) return Error(604, "Profile db is read only");
    std::unique_lock lock(mutex_);
    try {
        Storage storage = init_storage(db_path_, read_only_, false);
        sql::Connection& connection = storage.connection();
        // Declared after the storage, so it is destroyed before the connection it refers to, on a
        // throw as well.
        sql::Transaction transaction(connection);
        statements(connection);
        transaction.commit();
        return Error();
    } catch (const std::exception& error) {
        if (named_log)
            log(" **** ProfileStorage[%s] Error: %s %s:%i", db_name_.c_str(), error.what(), source_file, __LINE__);
        else
            log(" **** film::ProfileStorage Error: %s %s:%i", error.what(), source_file, __LINE__);
        return Error(400, error.what());
    } catch (...) {
        if (named_log)
            log(" **** ProfileStorage[%s] Error: %s", db_name_.c_str(), "unknown");
        else
            log(" **** film::ProfileStorage Error: %s", "unknown");
        return Error(400, "unknown");
    }
}

// Replaces whatever the instance had: its rows are deleted and one is inserted in the same
// transaction. The row holds the hash of the profile id, not the id, and get_instance_profile
// looks the profile up by that hash.
Error ProfileStorage::set_instance_profile(int32_t instance_id, const std::string& profile_id) {
    return write(true, [&](sql::Connection& connection) {
        for (const InstanceRow& row : select_instance_rows(connection, instance_id))
            delete_instance_row(connection, row.index);
        insert_instance_row(connection, {-1, instance_id, std::time(nullptr), string_hash(profile_id)});
    });
}

Error ProfileStorage::set_time_key(int32_t instance_id, const std::string& profile_id, double time) {
    return write(true, [&](sql::Connection& connection) {
        // Computed inside the callback so that a refused time becomes write's 400 error, and ahead
        // of the deletion so that no row is touched by then.
        const uint64_t key = time_key(time);
        // Only rows at the same key are replaced: 2.00001 s and 2.00004 s both give 20000, so the
        // second call takes the place of the first. Keys at other times stay.
        for (const TimeKeyRow& row : select_time_key_rows_at(connection, instance_id, key))
            delete_time_key_row(connection, row.index);
        insert_time_key_row(connection, {-1, instance_id, std::time(nullptr), string_hash(profile_id), key});
    });
}

// Deletes from the instance rows only; time keys have their own call, remove_time_keys.
Error ProfileStorage::remove_instance(int32_t instance_id) {
    return write(true, [&](sql::Connection& connection) { delete_instance_rows(connection, instance_id); });
}

Error ProfileStorage::remove_time_keys(int32_t instance_id) {
    return write(false, [&](sql::Connection& connection) { delete_time_key_rows(connection, instance_id); });
}

// Stamps the instance's time-key and instance rows with the present time and leaves their profile
// hashes alone. has_newer_profiles compares against these stamps, so it then answers false until a
// profile carries a later time.
Error ProfileStorage::touch_instance(int32_t instance_id) {
    return write(false, [&](sql::Connection& connection) {
        for (TimeKeyRow row : select_time_key_rows(connection, instance_id)) {
            row.updated_at = std::time(nullptr);
            update_time_key_row(connection, row);
        }
        for (InstanceRow row : select_instance_rows(connection, instance_id)) {
            row.updated_at = std::time(nullptr);
            update_instance_row(connection, row);
        }
    });
}

// Goes in two steps under one lock and one open storage: the instance's row gives a hash, and the
// hash gives the profile. An instance without a row gets 602, an exception 400.
Expected<Profile> ProfileStorage::get_instance_profile(int32_t instance_id) const {
    std::unique_lock lock(mutex_);
    try {
        Storage storage = init_storage(db_path_, read_only_, false);
        const auto rows = select_instance_rows(storage.connection(), instance_id);
        if (rows.empty()) return unexpected_error(Error(602, "Film profile has not been found..."));
        return look_up_by_key(storage, rows.front().hash, -1);
    } catch (const std::exception& error) {
        log(" **** ProfileStorage[%s] Error: %s", db_name_.c_str(), "unknown");
        return unexpected_error(Error(400, error.what()));
    } catch (...) {
        log(" **** ProfileStorage[%s] Error: %s", db_name_.c_str(), "unknown");
        return unexpected_error(Error(400, "unknown"));
    }
}

Expected<Profile> ProfileStorage::get_time_key_profile(int32_t instance_id, double time) const {
    std::unique_lock lock(mutex_);
    try {
        Storage storage = init_storage(db_path_, read_only_, false);
        // Finds an exact key, not the nearest one: with a key set at 2.0 s (20000), 2.00005 s
        // still finds it, but 2.5 s (25000) gives 602. A time without a key throws and ends as
        // 400.
        const auto rows = select_time_key_rows_at(storage.connection(), instance_id, time_key(time));
        if (rows.empty()) return unexpected_error(Error(602, "Profile has not been found..."));
        return look_up_by_key(storage, rows.front().hash, -1);
    } catch (const std::exception& error) {
        log(" **** ProfileStorage[%s] Error: %s %s:%i", db_name_.c_str(), error.what(), source_file, __LINE__);
        return unexpected_error(Error(400, error.what()));
    } catch (...) {
        log(" **** ProfileStorage[%s] Error: %s", db_name_.c_str(), "unknown");
        return unexpected_error(Error(400, "unknown"));
    }
}

// Failures are swallowed, so an empty result can mean either no keys or a database that could not
// be read.
std::vector<double> ProfileStorage::get_time_keys(int32_t instance_id) const {
    std::unique_lock lock(mutex_);
    std::vector<double> times;
    try {
        Storage storage = init_storage(db_path_, read_only_, false);
        // The division undoes the scaling: key 12345 comes back as 1.2345 s, without the digits
        // that truncation dropped.
        for (const TimeKeyRow& row : select_time_key_rows(storage.connection(), instance_id))
            times.push_back(double(row.time) / time_key_scale);
    } catch (...) {
    }
    return times;
}

int64_t ProfileStorage::get_last_update_time() const {
    std::unique_lock lock(mutex_);
    try {
        Storage storage = init_storage(db_path_, read_only_, false);
        const auto newest = select_newest_profile_rows(storage.connection(), newest_only);
        if (!newest.empty()) return newest.front().updated_at;
    } catch (...) {
    }
    // Reached for an empty catalogue and after a failure alike; the caller gets the present time
    // in both cases.
    return std::time(nullptr);
}

// Compares the newest profile of the whole catalogue, not just the one the instance uses, with the
// newest rows of the instance. A failure counts as nothing newer.
bool ProfileStorage::has_newer_profiles(int32_t instance_id) const {
    std::unique_lock lock(mutex_);
    try {
        Storage storage = init_storage(db_path_, read_only_, false);
        sql::Connection& connection = storage.connection();
        const auto profile = select_newest_profile_rows(connection, newest_only);
        if (profile.empty()) return false;
        const auto instance = select_newest_instance_rows(connection, instance_id, newest_only);
        // Without an instance row the answer is false, and the time keys are not consulted.
        if (instance.empty()) return false;
        // Strictly later, so a profile stamped in the same second as the row does not count.
        if (profile.front().updated_at > instance.front().updated_at) return true;
        const auto time_key_row = select_newest_time_key_rows(connection, instance_id, newest_only);
        // The time keys can be older than the instance row: with the profile at 200, the instance
        // at 250 and the newest time key at 150, the test above fails and this one gives true.
        return !time_key_row.empty() && profile.front().updated_at > time_key_row.front().updated_at;
    } catch (...) {
        return false;
    }
}

}  // namespace velotone::platform::film
