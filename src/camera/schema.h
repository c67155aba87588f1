#pragma once

#include <optional>
#include <string>

#include "camera/rows.h"
#include "sql/connection.h"
#include "sql/schema.h"
#include "sql/table.h"

// The camera catalogue database, "camera_profile_1_4.db": four tables and
// eight indexes.
namespace velotone::platform::camera {

inline constexpr const char* db_file_name = "camera_profile_1_4.db";

using VendorTable = sql::Table<VendorRow, std::string, std::string, bool, int64_t, sql::Bytes>;
using ModelTable = sql::Table<ModelRow, std::string, std::string, std::string, bool, int64_t, sql::Bytes>;
using ProfileTable = sql::Table<ProfileRow, std::string, uint64_t, std::string, bool, bool, bool, int32_t, int64_t,
                                std::string, std::string, std::string, int32_t, sql::Bytes>;

const VendorTable& vendors_table();
const ModelTable& models_table();
const ModelTable& formats_table();
const ProfileTable& profiles_table();

// The declaration that synchronisation brings a file in line with. Each
// table's `updated_at` defaults to a clock reading of its own, taken here.
sql::Schema catalogue_schema();

// What one catalogue operation works on: the database path with a
// connection opened on first use.
using Storage = sql::Database;

// Synchronises the schema of the file at `db_path` the first time in the
// process. False when another connection held the file locked: the next call
// tries again.
bool sync_schema(const std::string& db_path);

// A storage for the database at `db_path`, whose statements wait for another
// connection's lock up to the default busy timeout each, or all of them
// until `deadline`; for a writable catalogue it first runs sync_schema. A read-only catalogue never touches the schema:
// it opens the file read-only, and a file that does not exist reads as an empty catalogue.
Storage init_storage(const std::string& db_path, bool read_only, std::optional<sql::Deadline> deadline = std::nullopt);

}  // namespace velotone::platform::camera
