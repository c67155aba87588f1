/*
 * Builds the catalogue's SQL text from the table descriptions in schema.h, binds the caller's
 * values and turns result rows into records or id lists. The functions keep no state between
 * calls: each works on the connection it is given and issues one statement. Text and values meet
 * by position alone, so the bound arguments must follow the placeholders in the order in which the
 * conditions are joined. A condition that is added, dropped or moved needs the same change in the
 * argument list, at the same place.
 */
#include "camera/statements.h"

#include "camera/schema.h"
#include "sql/query.h"
#include "sql/table.h"

namespace velotone::platform::camera {

namespace {

using sql::compare;
using sql::conjunction;
using sql::Order;

// ("t"."is_published" = ?) OR ?  -- bound to 1 (or a flag) and the test mode.
template <typename Table>
std::string published(const Table& table) {
    // Leaves two placeholders, so each use takes two values in a row: the wanted flag, then the
    // test mode. Bound to 1 and 0, it passes just the rows with is_published = 1; bound to 1 and
    // 1, the second operand is true for every row and the flag no longer matters.
    return sql::or_flag(table.equals("is_published"));
}

template <typename Table>
std::string ascending(const Table& table, std::string_view column) {
    // The order clause holds no placeholder, so adding one leaves the positions of the bound
    // values as they are.
    return sql::order_by(table.ref(column), Order::ascending);
}

// The number and order of `values` must match the placeholders in `condition`; `column` becomes
// part of the text and is not bound.
std::vector<std::string> select_distinct(sql::Connection& connection, std::string_view column,
                                         const std::string& condition, const auto&... values) {
    sql::Statement statement(connection, sql::with_clauses(sql::select_distinct_text(profiles_table().spec(), column),
                                                           {sql::where(condition)}));
    statement.bind(values...);
    // Each step moves to the next row, whose single column is the id; without a match the list
    // stays empty.
    std::vector<std::string> ids;
    while (statement.step()) ids.push_back(statement.column<std::string>(0));
    return ids;
}

}  // namespace

std::vector<ProfileRow> select_profiles_without_hash(sql::Connection& connection, const sql::RowSkipped& skipped) {
    const auto& t = profiles_table();
    // The 0 goes to the hash condition and profile_db_version to the upper bound, which is
    // inclusive. Publication plays no part, so unpublished profiles are found too.
    return sql::select_fitting_rows(
        connection, t,
        sql::with_clauses(sql::where(conjunction(t.equals("hash"), compare(t.ref("db_version"), "<="))),
                          {ascending(t, "caption")}),
        skipped, int32_t(0), profile_db_version);
}

// Storing a value other than 0 takes the row out of the result of select_profiles_without_hash;
// storing 0 would leave it there.
void update_profile_hash(sql::Connection& connection, uint64_t hash, const std::string& id) {
    sql::update_column_where(connection, profiles_table().spec(), "hash", hash, "id", id);
}

std::vector<std::string> select_vendor_ids_to_publish(sql::Connection& connection, bool flag, bool test_mode,
                                                      const std::string& vendor_id) {
    const auto& t = profiles_table();
    // An empty id drops the condition instead of being bound, since an equality with an empty text
    // would match only rows whose vendor_id is itself empty.
    if (vendor_id.empty())
        return select_distinct(connection, "vendor_id", conjunction(published(t), t.equals("is_video_enabled")), flag,
                               test_mode, true);
    // With flag and test_mode both false, this yields the vendor if it has at least one
    // video-enabled profile that is still unpublished, and an empty list otherwise.
    return select_distinct(connection, "vendor_id",
                           conjunction(published(t), t.equals("vendor_id"), t.equals("is_video_enabled")), flag,
                           test_mode, vendor_id, true);
}

std::vector<std::string> select_model_ids_to_publish(sql::Connection& connection, bool flag, bool test_mode,
                                                     const std::string& model_id) {
    const auto& t = profiles_table();
    // Without the video condition, a model is found even when none of its matching profiles is
    // video-enabled.
    if (model_id.empty()) return select_distinct(connection, "model_id", published(t), flag, test_mode);
    return select_distinct(connection, "model_id", conjunction(published(t), t.equals("model_id")), flag, test_mode,
                           model_id);
}

// `key_column` becomes part of the statement, as SQL parameters stand for values and not for
// names, so it must name a column of this table. Where several rows share the key, all of them
// change.
void update_vendor_published(sql::Connection& connection, bool flag, std::string_view key_column,
                             const std::string& key) {
    sql::update_column_where(connection, vendors_table().spec(), "is_published", flag, key_column, key);
}

// Formats and models share the type ModelTable, so the compiler would accept either table here;
// the accessor alone decides which one is updated.
void update_format_published(sql::Connection& connection, bool flag, std::string_view key_column,
                             const std::string& key) {
    sql::update_column_where(connection, formats_table().spec(), "is_published", flag, key_column, key);
}

void update_model_published(sql::Connection& connection, bool flag, std::string_view key_column,
                            const std::string& key) {
    sql::update_column_where(connection, models_table().spec(), "is_published", flag, key_column, key);
}

// Both column names come from the caller. As `value` is a bool, `flag_column` has to be one of the
// flag columns, such as is_published or is_video_enabled.
void update_profile_flag(sql::Connection& connection, std::string_view flag_column, bool value,
                         std::string_view key_column, const std::string& key) {
    sql::update_column_where(connection, profiles_table().spec(), flag_column, value, key_column, key);
}

// There is no publication filter and no order clause: unpublished rows come back as well, and
// several matches have no promised order.
std::vector<VendorRow> select_vendor_rows(sql::Connection& connection, std::string_view key_column,
                                          const std::string& key) {
    const auto& t = vendors_table();
    return sql::select_rows(connection, t, sql::where(t.equals(key_column)), key);
}

std::vector<ModelRow> select_model_rows(sql::Connection& connection, std::string_view key_column,
                                        const std::string& key) {
    const auto& t = models_table();
    return sql::select_rows(connection, t, sql::where(t.equals(key_column)), key);
}

std::vector<FormatRow> select_format_rows(sql::Connection& connection, std::string_view key_column,
                                          const std::string& key) {
    const auto& t = formats_table();
    return sql::select_rows(connection, t, sql::where(t.equals(key_column)), key);
}

std::vector<ProfileRow> select_all_profile_rows(sql::Connection& connection, const sql::RowSkipped& skipped) {
    // The empty clause text leaves the select without a condition, so unpublished profiles, those
    // without video and those of any db_version are included.
    return sql::select_fitting_rows(connection, profiles_table(), "", skipped);
}

void delete_profiles_of_format(sql::Connection& connection, const std::string& vendor_id, const std::string& model_id,
                               const std::string& format_id) {
    const auto& t = profiles_table();
    // All three ids must match, so the same format under another model keeps its profiles. The
    // statement targets the profiles table, not the row in the formats table.
    const std::string condition = conjunction(t.equals("vendor_id"), t.equals("model_id"), t.equals("format_id"));
    sql::run(connection, sql::with_clauses(sql::delete_text(t.spec()), {sql::where(condition)}), vendor_id, model_id,
             format_id);
}

std::vector<VendorRow> select_listed_vendor_rows(sql::Connection& connection, const sql::RowSkipped& skipped,
                                                 bool test_mode) {
    const auto& t = vendors_table();
    // A vendor is judged by its own is_published column, not by the flags of its profiles, so
    // publishing a profile does not by itself list its vendor.
    return sql::select_fitting_rows(connection, t, sql::with_clauses(sql::where(published(t)), {ascending(t, "name")}),
                                    skipped, true, test_mode);
}

std::vector<ModelRow> select_listed_model_rows(sql::Connection& connection, const sql::RowSkipped& skipped,
                                               bool test_mode, const std::string& vendor_id) {
    // Test mode lifts the publication filter only; vendor_id still limits the rows.
    const auto& t = models_table();
    return sql::select_fitting_rows(
        connection, t,
        sql::with_clauses(sql::where(conjunction(published(t), t.equals("vendor_id"))), {ascending(t, "name")}),
        skipped, true, test_mode, vendor_id);
}

std::vector<ProfileRow> select_listed_video_profile_rows(sql::Connection& connection, const sql::RowSkipped& skipped,
                                                         bool test_mode) {
    const auto& t = profiles_table();
    // The two bound trues serve different placeholders: the first is_published, the last
    // is_video_enabled, with the test mode between them.
    return sql::select_fitting_rows(
        connection, t,
        sql::with_clauses(sql::where(conjunction(published(t), t.equals("is_video_enabled"))),
                          {ascending(t, "caption")}),
        skipped, true, test_mode, true);
}

std::vector<ProfileRow> select_listed_profile_rows(sql::Connection& connection, const sql::RowSkipped& skipped,
                                                   bool test_mode, const std::string& vendor_id,
                                                   const std::string& model_id, int32_t min_db_version) {
    const auto& t = profiles_table();
    // The version bound is inclusive and holds in test mode too: with min_db_version 3, rows of
    // version 3 and 4 pass and one of version 2 does not.
    const std::string condition = conjunction(published(t), t.equals("vendor_id"), t.equals("model_id"),
                                              t.equals("is_video_enabled"), compare(t.ref("db_version"), ">="));
    return sql::select_fitting_rows(connection, t, sql::with_clauses(sql::where(condition), {ascending(t, "caption")}),
                                    skipped, true, test_mode, vendor_id, model_id, true, min_db_version);
}

std::vector<ProfileRow> select_profile_rows_by_hash(sql::Connection& connection, bool test_mode, uint64_t hash,
                                                    int32_t min_db_version) {
    const auto& t = profiles_table();
    // The hash condition comes first here, so the hash is bound ahead of the publication pair.
    // Profiles without video can match as well.
    const std::string condition = conjunction(t.equals("hash"), published(t), compare(t.ref("db_version"), ">="));
    return sql::select_rows(connection, t, sql::where(condition), hash, true, test_mode, min_db_version);
}

std::vector<ProfileRow> select_profile_rows_by_format(sql::Connection& connection, bool test_mode,
                                                      const std::string& format_id, int32_t min_db_version) {
    const auto& t = profiles_table();
    // A format used by several profiles gives several rows, in no set order.
    const std::string condition = conjunction(t.equals("format_id"), published(t), compare(t.ref("db_version"), ">="));
    return sql::select_rows(connection, t, sql::where(condition), format_id, true, test_mode, min_db_version);
}

}  // namespace velotone::platform::camera
