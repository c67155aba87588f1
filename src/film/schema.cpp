/*
 * Describes the catalogue's three tables and their indexes once per process and opens databases
 * that follow them. The table descriptions feed catalogue_schema, which goes both to the
 * synchronisation of a file and to the storage that init_storage returns, so both work from one
 * description. Each description is built on first use and lives until the process ends, which
 * keeps the references and the schema pointer valid.
 */
#include "film/schema.h"

#include "base/log.h"
#include "sql/operation_lock.h"
#include "sql/schema_sync.h"

namespace velotone::platform::film {

namespace {

using sql::column;
constexpr sql::ColumnOptions row_key{.unique = true, .primary_key = true};
// These defaults repeat the initial values of ProfileRow: 1 for the actual, video and photo flags,
// 0 for the rest. A db_version of 0 lies below profile_db_version, 1200, so such a row does not
// count as current.
constexpr sql::ColumnOptions one{.default_value = 1};
constexpr sql::ColumnOptions zero{.default_value = 0};
// Renumbered after every refresh and update: a row copied from a table
// without the column has no listing position until then.
constexpr sql::ColumnOptions listing_position{.fill_value = -1};

// One registry serves every path and outlives each call, so what one sync records is there for the
// next.
sql::SchemaSyncRegistry& sync_registry() {
    static sql::SchemaSyncRegistry registry;
    return registry;
}

}  // namespace

// Columns pair by position with the types in ProfileTable: a new field needs its type and its
// column at the same place in both lists.
const ProfileTable& profiles_table() {
    static const ProfileTable table(
        "profiles", column("index", &ProfileRow::index, row_key),
        column("ordered_index", &ProfileRow::ordered_index, listing_position),
        column("updated_at", &ProfileRow::updated_at), column("id", &ProfileRow::id),
        column("caption", &ProfileRow::caption), column("hash", &ProfileRow::hash),
        column("revision", &ProfileRow::revision), column("is_actual", &ProfileRow::is_actual, one),
        column("data", &ProfileRow::data), column("db_version", &ProfileRow::db_version, zero),
        column("is_published", &ProfileRow::is_published, zero),
        column("is_video_enabled", &ProfileRow::is_video_enabled, one),
        column("is_photo_enabled", &ProfileRow::is_photo_enabled, one),
        column("color_type", &ProfileRow::color_type, zero), column("film_type", &ProfileRow::film_type, zero));
    return table;
}

const TimeKeyTable& time_keys_table() {
    static const TimeKeyTable table("time_keys", column("index", &TimeKeyRow::index, row_key),
                                    column("instance_id", &TimeKeyRow::instance_id),
                                    column("updated_at", &TimeKeyRow::updated_at), column("hash", &TimeKeyRow::hash),
                                    column("time", &TimeKeyRow::time));
    return table;
}

const InstanceTable& instance_table() {
    static const InstanceTable table(
        "instance", column("index", &InstanceRow::index, row_key), column("instance_id", &InstanceRow::instance_id),
        column("updated_at", &InstanceRow::updated_at), column("hash", &InstanceRow::hash));
    return table;
}

// Indexes name tables and columns as text, so a rename above must be repeated here.
// idx_profiles_actual suits select_by_hash, which fixes hash and is_actual and takes a range of
// db_version last.
const sql::Schema& catalogue_schema() {
    static const sql::Schema schema{{
                                        {"idx_profiles_table_id", "profiles", {"id", "revision"}, true},
                                        {"idx_profiles_table_ordered_index", "profiles", {"ordered_index"}},
                                        {"idx_profiles_table_hash", "profiles", {"hash"}},
                                        {"idx_profiles_table_db_version", "profiles", {"db_version"}},
                                        {"idx_profiles_actual", "profiles", {"hash", "is_actual", "db_version"}},
                                        {"idx_time_keys_time", "time_keys", {"instance_id", "time"}},
                                        {"idx_instance", "instance", {"index"}},
                                        {"idx_instance_hash", "instance", {"hash"}},
                                    },
                                    {profiles_table().spec(), time_keys_table().spec(), instance_table().spec()}};
    return schema;
}

bool sync_schema(const std::string& db_path) {
    return sql::sync_schema_once(
        sync_registry(), db_path, catalogue_schema(),
        {[](const std::string& path) { log(" **** ProfileStorage sync schema: %s", path.c_str()); },
         [](const std::string& note) { log(" **** ProfileStorage sync schema: %s", note.c_str()); },
         [](const char* what) { log(" **** ProfileStorage sync schema error: %s", what); }});
}

// A false from sync_schema does not stop the opening, and `deadline` goes only into the open mode,
// not into the sync.
Storage init_storage(const std::string& db_path, bool read_only, bool sync, std::optional<sql::Deadline> deadline) {
    if (!read_only && sync) sync_schema(db_path);
    return Storage(db_path, sql::operation_open_mode(read_only, deadline), &catalogue_schema());
}

}  // namespace velotone::platform::film
