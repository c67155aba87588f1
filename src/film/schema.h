#pragma once

#include <optional>
#include <string>

#include "film/rows.h"
#include "sql/connection.h"
#include "sql/schema.h"
#include "sql/table.h"

// The schema the film and print catalogue files share: the `profiles` table
// of catalogue items, `time_keys` and `instance`, and eight indexes.
namespace velotone::platform::film {

using ProfileTable = sql::Table<ProfileRow, int32_t, int32_t, int64_t, std::string, std::string, uint64_t, int32_t,
                                bool, sql::Bytes, int32_t, bool, bool, bool, int32_t, int32_t>;
using TimeKeyTable = sql::Table<TimeKeyRow, int32_t, int32_t, int64_t, uint64_t, uint64_t>;
using InstanceTable = sql::Table<InstanceRow, int32_t, int32_t, int64_t, uint64_t>;

const ProfileTable& profiles_table();
const TimeKeyTable& time_keys_table();
const InstanceTable& instance_table();

const sql::Schema& catalogue_schema();

// What one catalogue operation works on: the database path with a
// connection opened on first use.
using Storage = sql::Database;

// Synchronises the schema of the file at `db_path` the first time in the
// process (film and print files share one registry). False when another
// connection held the file locked: the next call tries again.
bool sync_schema(const std::string& db_path);

// A storage for the database at `db_path`, whose statements wait for another
// connection's lock up to the default busy timeout each, or all of them
// until `deadline`; with `sync`, a writable catalogue first runs
// sync_schema. A read-only catalogue never touches the schema: it opens the
// file read-only, and a file that does not exist reads as an empty
// catalogue.
Storage init_storage(const std::string& db_path, bool read_only, bool sync,
                     std::optional<sql::Deadline> deadline = std::nullopt);

}  // namespace velotone::platform::film
