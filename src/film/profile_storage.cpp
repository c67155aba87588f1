/*
 * Keeps a catalogue of film or print stocks in a database file and answers look-ups, listings and
 * updates on it. The public operations here take the object's mutex, open a connection of their
 * own and pass both work and connection to private helpers that do not lock, since the mutex is
 * not recursive. The exceptions are the unlocked update and the change stamp. A writable storage
 * first refreshes its rows in the constructor: file presence is settled before the listing is
 * numbered, because the numbering depends on which rows are actual. Database failures inside the
 * helpers are logged and returned as error values.
 */
#include "film/profile_storage.h"

#include <optional>
#include <unordered_map>

#include "base/log.h"
#include "base/profile_folders.h"
#include "base/string_hash.h"
#include "base/utility.h"
#include "film/rows.h"
#include "film/schema.h"
#include "film/statements.h"
#include "platform/film_profile_meta.h"
#include "sql/error.h"
#include "sql/operation_lock.h"
#include "sql/transaction.h"

namespace velotone::platform::film {

namespace {

constexpr const char* source_file = "src/film/ProfileStorage";
constexpr int read_access = 4;
// Passed as min_db_version by the refresh, which must also find rows of older generations.
constexpr int32_t any_generation = -1;

// What the refresh found for one item key: whether its newest actual row's
// profile file is there. A look-up that failed for another reason than a
// missing item (a locked or damaged file) decides nothing.
struct Presence {
    // While this is false, `actual` carries no meaning and the item's rows are left as they are.
    bool known = false;
    bool actual = false;
    // Set when the look-up succeeded. The refresh fills in its expand attributes and writes this
    // copy back.
    std::optional<Profile> item;
    std::string path;
};

}  // namespace

// A missing container folder is only logged, and construction goes on. Exceptions derived from
// std::exception end here, so the object exists even if its refresh failed, and later operations
// report their own errors.
ProfileStorage::ProfileStorage(const std::string& container_dir, const std::string& db_name, bool read_only)
    : read_only_(read_only), container_dir_(container_dir), db_name_(db_name) {
    try {
        db_path_ = container_dir_ + "/" + db_name_;
        if (check_file_access(container_dir_, read_access))
            log(" **** ProfileStorage[%s] Error: %s %s %s:%i", db_name_.c_str(), "storage container dir is not created",
                container_dir_.c_str(), source_file, __LINE__);
        if (!read_only_) {
            std::unique_lock lock(mutex_);
            refresh_actual();
        }
    } catch (const std::exception& error) {
        log(" **** ProfileStorage[%s] Error: %s %s:%i", db_name_.c_str(), error.what(), source_file, __LINE__);
    }
}

ProfileStorage::ProfileStorage(const std::string& container_dir, bool read_only)
    : ProfileStorage(container_dir, "film_profiles_1_4.db", read_only) {}

ProfileStorage::ProfileStorage(const std::string& container_dir) : ProfileStorage(container_dir, true) {}

// Two passes, each one write transaction that reads what it changes under the
// file's write lock and writes only the column that changes, so rows the
// fetcher commits meanwhile are neither overwritten nor lost. A pass that
// fails leaves no change behind; one that found the file locked ends the
// refresh, which the next construction runs again.
void ProfileStorage::refresh_actual() {
    // The line is a parameter because __LINE__ inside the lambda would name the lambda and not the
    // failing pass. Casting the pointer yields null for other exception types, where a cast of the
    // reference would throw.
    const auto log_failure = [&](const std::exception& error, int line) {
        if (dynamic_cast<const std::system_error*>(&error))
            log(" **** ProfileStorage[%s] Error: %s %s %s:%i", db_name_.c_str(), error.what(), db_path_.c_str(),
                source_file, line);
        else
            log(" **** ProfileStorage[%s] Error: %s: %s:%i", db_name_.c_str(), error.what(), source_file, line);
    };
    // With the file locked by another writer each pass would only wait once
    // more; the next construction refreshes.
    if (!sync_schema(db_path_)) return;
    try {
        Storage storage = init_storage(db_path_, read_only_, false);
        sql::Transaction transaction(storage.connection());
        const auto rows = select_all_by_id(storage.connection(), skipped_row_log());
        // With no readable row there is nothing to number either, so this return skips the second
        // pass as well.
        if (rows.empty()) return;
        refresh_presence(storage, rows);
        transaction.commit();
    } catch (const std::system_error& error) {
        log_failure(error, __LINE__);
        // Any other failure of the first pass still lets the second one run, which numbers the
        // rows by the flags already stored.
        if (sql::is_transient(error)) return;
    } catch (const std::exception& error) {
        log_failure(error, __LINE__);
    }
    // Runs after the first commit, so the listing it numbers already reflects the presence flags
    // set there.
    try {
        Storage storage = init_storage(db_path_, read_only_, false);
        sql::Transaction transaction(storage.connection());
        renumber(storage.connection());
        transaction.commit();
    } catch (const std::exception& error) {
        log_failure(error, __LINE__);
    }
}

// Every row of an item takes the presence of the item's newest actual
// revision as it stood when the pass began; an item whose expand attributes
// are unknown gets them from its profile file and is written again.
void ProfileStorage::refresh_presence(Storage& storage, const std::vector<ProfileRow>& rows) {
    sql::Connection& connection = storage.connection();
    std::unordered_map<uint64_t, Presence> presence;
    for (const ProfileRow& row : rows) {
        // The map makes the look-up and the file check happen once per item: of three rows with
        // the same hash, the second and third reuse what the first one found.
        const auto [found, first_of_item] = presence.try_emplace(row.hash);
        Presence& item = found->second;
        if (first_of_item) {
            auto stored = look_up_by_key(storage, row.hash, any_generation);
            if (stored) {
                // The stored path is appended without a separator, unlike the database name. It
                // must be read before the item is moved from below.
                item.path = container_dir_ + stored->local_path;
                item.actual = !check_file_access(item.path, read_access);
                item.item = std::move(*stored);
                item.known = true;
            } else {
                // 602 is look_up's code for an empty result and is a definite answer, so the item
                // counts as not actual. Any other code, such as 400 for a refused path, leaves the
                // item undecided.
                item.known = stored.error().code() == 602;
            }
        }
        if (!item.known) continue;
        if (row.is_actual != item.actual) set_actual(connection, row.index, item.actual);
        // The profile file is opened at most once per item, and only if it is present and its
        // expand mode is still negative.
        if (!first_of_item || !item.item || !item.actual || item.path.empty() || item.item->expand_mode >= 0) continue;
        if (const auto meta = FilmProfileMeta::open(item.path)) {
            item.item->expand_mode = meta->get_expand_blending_mode();
            item.item->expand_impact = meta->get_expand_impact();
            // Force is needed because the item was just read from the catalogue: with revision 3
            // stored and revision 3 offered, the update would otherwise call it current and write
            // nothing. A failure is logged there and does not stop the loop.
            update_profile(storage, *item.item, true);
        }
    }
}

// The callback holds `this`, so it must not outlive the storage. Here it is handed straight to a
// select.
sql::RowSkipped ProfileStorage::skipped_row_log() const {
    return [this](const std::string& key, const std::exception& error) {
        log(" **** ProfileStorage[%s] Error: row %s passed over: %s %s:%i", db_name_.c_str(), key.c_str(), error.what(),
            source_file, __LINE__);
    };
}

// Each listed id takes its position in the listing, on every listed row of
// it; rows passed over by the listing keep their number.
void ProfileStorage::renumber(sql::Connection& connection) const {
    const auto listed = select_listed(connection, video_only_, skipped_row_log());
    // Starts at -1 so that the first id gets 0. Rows with ids a, a, b take 0, 0, 1, which relies
    // on the listing keeping an id's rows together.
    int32_t position = -1;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (i == 0 || listed[i].id != listed[i - 1].id) ++position;
        // Rows that already hold the right number are not written.
        if (listed[i].ordered_index != position) set_ordered_index(connection, listed[i].index, position);
    }
}

// Runs a select and turns its outcome into an item or an error. The select must put the best row
// first, because only that row is decoded: if it cannot be decoded the look-up fails, and no lower
// revision is tried.
template <typename Select>
Expected<Profile> ProfileStorage::look_up(Storage& storage, const Select& select) const {
    try {
        const auto rows = select(storage.connection());
        if (rows.empty()) return unexpected_error(Error(602, "Film profile has not been found..."));
        Profile item = decode_item(rows.front().data);
        // Checked before the item is returned, so callers here never receive a path that was
        // refused.
        if (const auto refusal = profile_path_refusal("Catalogue item", item.id, item.local_path)) {
            log(" **** ProfileStorage[%s] Error: %s %s:%i", db_name_.c_str(), refusal->c_str(), source_file, __LINE__);
            return unexpected_error(Error(400, *refusal));
        }
        return item;
    } catch (const std::exception& error) {
        log(" **** ProfileStorage[%s] Error: %s %s:%i", db_name_.c_str(), error.what(), source_file, __LINE__);
        return unexpected_error(sql::operation_error(error));
    } catch (...) {
        log(" **** ProfileStorage[%s] Error: %s", db_name_.c_str(), "unknown");
        return unexpected_error(Error(400, "unknown"));
    }
}

// Takes no lock and uses the caller's connection, so the refresh can call it inside its
// transaction while it holds the mutex.
Expected<Profile> ProfileStorage::look_up_by_key(Storage& storage, uint64_t key, int32_t min_db_version) const {
    return look_up(storage, [&](sql::Connection& c) { return select_by_hash(c, key, min_db_version); });
}

Expected<Profile> ProfileStorage::get_profile(const std::string& id, int32_t min_db_version,
                                              std::chrono::milliseconds wait) const {
    return get_profile_by_hash(string_hash(id), min_db_version, wait);
}

Expected<Profile> ProfileStorage::get_profile_by_hash(uint64_t key, int32_t min_db_version,
                                                      std::chrono::milliseconds wait) const {
    // Taken before the mutex so that both waits draw on one budget: with a wait of 50 ms, 30 ms
    // spent on the mutex leave 20 ms for the file.
    const auto deadline = sql::operation_deadline(wait);
    // Declared outside the try block so that the lock is still held during the look-up below.
    std::unique_lock<std::shared_mutex> lock;
    try {
        lock = sql::lock_for_operation(mutex_, deadline, "catalogue in use by another operation");
    } catch (const std::system_error& error) {
        return unexpected_error(sql::operation_error(error));
    }
    Storage storage = init_storage(db_path_, read_only_, false, deadline);
    return look_up_by_key(storage, key, min_db_version);
}

// A position holds only until the next renumbering, since adding or removing an id shifts those
// after it. Revisions of one item can share a position, and the first row selected is returned.
Expected<Profile> ProfileStorage::get_profile_by_ordered_index(int32_t ordered_index, int32_t min_db_version) const {
    std::unique_lock lock(mutex_);
    Storage storage = init_storage(db_path_, read_only_, false);
    return look_up(storage,
                   [&](sql::Connection& c) { return select_by_ordered_index(c, ordered_index, min_db_version); });
}

std::vector<std::string> ProfileStorage::get_profile_ids(int32_t) const {
    std::vector<std::string> ids;
    for (auto& [id, caption] : get_profile_captions()) ids.push_back(std::move(id));
    return ids;
}

// An empty result can mean an empty listing or a failed read. Callers that must tell them apart
// use list_profiles.
std::vector<std::pair<std::string, std::string>> ProfileStorage::get_profile_captions() const {
    auto listed = list_profiles();
    if (!listed) {
        log(" **** ProfileStorage[%s] Error: %s", db_name_.c_str(), listed.error().message().c_str());
        return {};
    }
    return std::move(*listed);
}

// The listing holds an item's rows highest revision first: the first row of
// an id stands for it.
Expected<std::vector<std::pair<std::string, std::string>>> ProfileStorage::list_profiles() const {
    std::unique_lock lock(mutex_);
    try {
        Storage storage = init_storage(db_path_, read_only_, false);
        std::vector<std::pair<std::string, std::string>> listed;
        for (auto& row : select_listed(storage.connection(), video_only_, skipped_row_log())) {
            // Comparing with the last id kept is enough because rows of one id are adjacent. If an
            // item's highest revision was passed over as unreadable, the caption comes from the
            // next one.
            if (listed.empty() || listed.back().first != row.id)
                listed.emplace_back(std::move(row.id), std::move(row.caption));
        }
        return listed;
    } catch (const std::exception& error) {
        return unexpected_error(sql::operation_error(error));
    } catch (...) {
        return unexpected_error(Error(400, "unknown"));
    }
}

// Returns the number stored by the last renumbering. A failure to read also gives -1, without a
// log line.
int32_t ProfileStorage::get_ordered_index(const std::string& id) const {
    std::unique_lock lock(mutex_);
    try {
        Storage storage = init_storage(db_path_, read_only_, false);
        const auto rows = select_actual(storage.connection(), string_hash(id));
        return rows.empty() ? -1 : rows.front().ordered_index;
    } catch (...) {
        return -1;
    }
}

// Must not be called with the mutex already held, since locking it again would deadlock. The
// refresh therefore uses the overload that takes a storage.
Error ProfileStorage::update_profile(const Profile& item, bool force) {
    std::unique_lock lock(mutex_);
    return update_profile_unlocked(item, force);
}

Error ProfileStorage::update_profile_unlocked(const Profile& item, bool force) {
    Storage storage = init_storage(db_path_, read_only_, false);
    return update_profile(storage, item, force);
}

// Inside the caller's transaction (the refresh) this is a savepoint of it.
Error ProfileStorage::update_profile(Storage& storage, const Profile& item, bool force) {
    if (read_only_) return Error(604, "Profile db is read only");
    try {
        sql::Connection& connection = storage.connection();
        sql::Transaction transaction(connection);
        const auto stored = select_actual_revisions(connection, string_hash(item.id));
        // Stored revision 5 makes an offered 4 or 5 current, but not if its row is of an older
        // generation. A current item is still written when forced or when its publication differs.
        const bool current = !stored.empty() && stored.front().revision >= item.revision &&
                             stored.front().db_version >= profile_db_version;
        if (current && !force && stored.front().is_published == item.is_published) {
            log(" **** ProfileStorage[%s] profile %s is actual", db_name_.c_str(), item.id.c_str());
            // Success with nothing written, so leaving the transaction uncommitted loses nothing.
            return Error();
        }
        const ProfileRow row = make_row(item);
        // Deleting comes first because the new row has this same revision and would be deleted
        // with the others.
        delete_revisions_up_to(connection, item.id, item.revision);
        insert_profile_row(connection, row);
        // Done before the commit so that the new row and the shifted positions appear together:
        // adding b between a and c moves c from 1 to 2.
        renumber(connection);
        transaction.commit();
        log(" **** ProfileStorage[%s] profile %s is updated", db_name_.c_str(), item.id.c_str());
        return Error();
    } catch (const std::exception& error) {
        log(" **** ProfileStorage[%s] Error: %s %s:%i", db_name_.c_str(), error.what(), source_file, __LINE__);
        // The commit was not completed, so the old revisions and their numbering stay in place.
        return Error(400, error.what());
    } catch (...) {
        log(" **** ProfileStorage[%s] Error: %s", db_name_.c_str(), "unknown");
        return Error(400, "unknown");
    }
}

// Needs no mutex because it reads just the path, which is set during construction.
sql::ChangeStamp ProfileStorage::change_stamp() const { return sql::change_stamp(db_path_); }

}  // namespace velotone::platform::film

namespace velotone::platform::print {

// Differs from the film catalogue in its file name alone. A writable one is refreshed by the base
// constructor in the same way.
ProfileStorage::ProfileStorage(const std::string& container_dir, bool read_only)
    : film::ProfileStorage(container_dir, "print_profiles_1_4.db", read_only) {}

}  // namespace velotone::platform::print
