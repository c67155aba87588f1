/*
 * Declares the tables and indexes of the camera catalogue, brings a file's schema into line with
 * them and opens storages on it. The table objects are built once and serve both as targets for
 * row statements and as the source of the specs in `catalogue_schema`. A writable open
 * synchronises the schema before the connection is made; a read-only open leaves the file's schema
 * as it is.
 */
#include "camera/schema.h"

#include <ctime>

#include "base/log.h"
#include "sql/operation_lock.h"
#include "sql/schema_sync.h"

namespace velotone::platform::camera {

namespace {

using sql::column;
constexpr sql::ColumnOptions key{.primary_key = true};
// Gives rows written before a column existed a defined value. For the profiles' `hash`, that 0 is
// what marks a row whose key still has to be filled in.
constexpr sql::ColumnOptions zero_default{.default_value = 0};

// Works on a copy, so the shared table objects keep 0 as their default for `updated_at`. The clock
// is read when the schema is built, not when a row is inserted.
sql::TableSpec with_clock_default(sql::TableSpec table) {
    for (auto& spec : table.columns)
        if (spec.name == "updated_at") spec.default_value = std::time(nullptr);
    return table;
}

ModelTable vendor_scoped_table(std::string_view name) {
    // Each column is tied to its member by pointer, so the order here need not follow the
    // struct's.
    return ModelTable(name, column("id", &ModelRow::id, key), column("name", &ModelRow::name),
                      column("vendor_id", &ModelRow::vendor_id),
                      column("is_published", &ModelRow::is_published, zero_default),
                      column("updated_at", &ModelRow::updated_at, zero_default), column("data", &ModelRow::data));
}

sql::SchemaSyncRegistry& sync_registry() {
    // One registry for the whole process, created on first use, so that storages on the same path
    // share the record of what has been synchronised.
    static sql::SchemaSyncRegistry registry;
    return registry;
}

}  // namespace

const VendorTable& vendors_table() {
    static const VendorTable table("vendors", column("id", &VendorRow::id, key), column("name", &VendorRow::name),
                                   column("is_published", &VendorRow::is_published, zero_default),
                                   column("updated_at", &VendorRow::updated_at, zero_default),
                                   column("data", &VendorRow::data));
    return table;
}

const ModelTable& models_table() {
    static const ModelTable table = vendor_scoped_table("models");
    return table;
}

const ModelTable& formats_table() {
    static const ModelTable table = vendor_scoped_table("formats");
    return table;
}

const ProfileTable& profiles_table() {
    // `id` is the primary key, which is what makes replace_row overwrite a profile of the same id.
    // `hash` is an ordinary column with a non-unique index.
    static const ProfileTable table(
        "profiles", column("id", &ProfileRow::id, key), column("hash", &ProfileRow::hash, zero_default),
        column("caption", &ProfileRow::caption), column("is_published", &ProfileRow::is_published, zero_default),
        column("is_video_enabled", &ProfileRow::is_video_enabled, zero_default),
        column("is_photo_enabled", &ProfileRow::is_photo_enabled, zero_default),
        column("db_version", &ProfileRow::db_version, zero_default),
        column("updated_at", &ProfileRow::updated_at, zero_default), column("vendor_id", &ProfileRow::vendor_id),
        column("model_id", &ProfileRow::model_id), column("format_id", &ProfileRow::format_id),
        column("revision", &ProfileRow::revision), column("data", &ProfileRow::data));
    return table;
}

// The trailing true makes the index over vendor, model and format unique; update_profile keeps the
// same rule by deleting first, for files where that index could not be made.
sql::Schema catalogue_schema() {
    return {{
                {"idx_vendor_name", "vendors", {"name"}},
                {"idx_model_name", "models", {"name"}},
                {"idx_model_vendor_id", "models", {"vendor_id"}},
                {"idx_format_name", "formats", {"name"}},
                {"idx_format_vendor_id", "formats", {"vendor_id"}},
                {"idx_profile_id", "profiles", {"vendor_id", "model_id", "format_id"}, true},
                {"idx_profile_caption", "profiles", {"caption"}},
                {"idx_profiles_table_hash", "profiles", {"hash"}},
            },
            {
                with_clock_default(vendors_table().spec()),
                with_clock_default(models_table().spec()),
                with_clock_default(formats_table().spec()),
                with_clock_default(profiles_table().spec()),
            }};
}

// The result tells the constructor whether to go on to the hash repair; it is false when another
// writer holds the file.
bool sync_schema(const std::string& db_path) {
    return sql::sync_schema_once(
        sync_registry(), db_path, catalogue_schema(),
        {{},
         [](const std::string& note) { log(" **** camera::ProfileStorage sync schema: %s", note.c_str()); },
         [](const char* what) { log(" **** camera::ProfileStorage sync schema error: %s", what); }});
}

Storage init_storage(const std::string& db_path, bool read_only, std::optional<sql::Deadline> deadline) {
    // Static because the storage receives its address, which must stay valid for as long as the
    // storage does.
    static const sql::Schema empty_catalogue = catalogue_schema();
    // Repeated at each writable open, so an object whose construction met a locked file gets
    // another chance before its next operation.
    if (!read_only) sync_schema(db_path);
    return Storage(db_path, sql::operation_open_mode(read_only, deadline), &empty_catalogue);
}

}  // namespace velotone::platform::camera
