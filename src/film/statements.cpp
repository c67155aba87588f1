/*
 * Builds the text of each catalogue statement from the table descriptions in the schema and runs
 * it on the caller's connection. Conditions are joined from small pieces, and each piece brings
 * its own placeholders, so values must be passed in the order in which the pieces stand in the
 * text. The instance and time key statements share templates because both tables have instance_id
 * and updated_at.
 */
#include "film/statements.h"

#include <cstdlib>

#include "film/schema.h"
#include "sql/query.h"
#include "sql/table.h"

namespace velotone::platform::film {

namespace {

using sql::compare;
using sql::conjunction;
using sql::Order;
using sql::where;

// Placeholders stand in this order: is_actual, db_version, is_video_enabled when `video_only`,
// is_published, and the flag that or_flag adds. select_listed must pass its values to match.
std::string listing_tail(bool video_only) {
    const auto& t = profiles_table();
    const std::string actual = conjunction(t.equals("is_actual"), compare(t.ref("db_version"), ">="));
    // A true flag lets the row through whatever is_published holds.
    const std::string published = sql::or_flag(t.equals("is_published"));
    const std::string condition =
        video_only ? conjunction(actual, t.equals("is_video_enabled"), published) : conjunction(actual, published);
    // order_by is given one column, so the second is added as text. Revisions 1 and 3 of id a and
    // revision 2 of id b come out as a 3, a 1, b 2.
    const std::string order = sql::order_by(t.ref("id"), Order::ascending) + ", " + t.ref("revision") + " DESC";
    return sql::with_clauses(where(condition), {order});
}

std::string actual_of_key() {
    const auto& t = profiles_table();
    return conjunction(t.equals("hash"), t.equals("is_actual"));
}

// The limit is the last placeholder, so its value is passed last. Rows with equal updated_at come
// in no set order.
std::string newest_first(const auto& table) {
    return sql::with_clauses(sql::order_by(table.ref("updated_at"), Order::descending), {sql::limit_clause});
}

// Rows of `table` (instance or time keys) of one instance id.
template <typename Table>
auto rows_of_instance(sql::Connection& connection, const Table& table, int32_t instance_id) {
    return sql::select_rows(connection, table, where(table.equals("instance_id")), instance_id);
}

template <typename Table>
auto newest_rows_of_instance(sql::Connection& connection, const Table& table, int32_t instance_id, int32_t limit) {
    return sql::select_rows(connection, table,
                            sql::with_clauses(where(table.equals("instance_id")), {newest_first(table)}), instance_id,
                            limit);
}

template <typename Table>
void delete_rows_of_instance(sql::Connection& connection, const Table& table, int32_t instance_id) {
    sql::run(connection, sql::with_clauses(sql::delete_text(table.spec()), {where(table.equals("instance_id"))}),
             instance_id);
}

}  // namespace

std::vector<ProfileRow> select_listed(sql::Connection& connection, bool video_only, const sql::RowSkipped& skipped) {
    // Only presence counts: a variable set to an empty value also turns the mode on.
    const bool test_mode = std::getenv("VELOTONE_TEST_MODE_PROFILES") != nullptr;
    // The -1 is the lowest generation asked for, so rows with the default db_version of 0 are
    // listed too. The listing without the video test has one placeholder fewer.
    if (video_only)
        return sql::select_fitting_rows(connection, profiles_table(), listing_tail(true), skipped, true, -1, true, true,
                                        test_mode);
    return sql::select_fitting_rows(connection, profiles_table(), listing_tail(false), skipped, true, -1, true,
                                    test_mode);
}

// There is no filter, so rows that are not actual come too, and the revisions of one id have no
// set order.
std::vector<ProfileRow> select_all_by_id(sql::Connection& connection, const sql::RowSkipped& skipped) {
    return sql::select_fitting_rows(connection, profiles_table(),
                                    sql::order_by(profiles_table().ref("id"), Order::ascending), skipped);
}

std::vector<ProfileRow> select_actual_revisions(sql::Connection& connection, uint64_t hash) {
    const auto& t = profiles_table();
    return sql::select_rows(
        connection, t, sql::with_clauses(where(actual_of_key()), {sql::order_by(t.ref("revision"), Order::descending)}),
        hash, true);
}

std::vector<ProfileRow> select_actual(sql::Connection& connection, uint64_t hash) {
    return sql::select_rows(connection, profiles_table(), where(actual_of_key()), hash, true);
}

// With min_db_version 1200, a row of generation 1199 is left out and one of 1200 is kept.
std::vector<ProfileRow> select_by_hash(sql::Connection& connection, uint64_t hash, int32_t min_db_version) {
    const auto& t = profiles_table();
    const std::string condition = conjunction(actual_of_key(), compare(t.ref("db_version"), ">="));
    return sql::select_rows(connection, t,
                            sql::with_clauses(where(condition), {sql::order_by(t.ref("revision"), Order::descending)}),
                            hash, true, min_db_version);
}

// A row from make_row carries position 0 until the renumbering, so a lookup at 0 before then can
// find it beside the row that holds the position.
std::vector<ProfileRow> select_by_ordered_index(sql::Connection& connection, int32_t ordered_index,
                                                int32_t min_db_version) {
    const auto& t = profiles_table();
    const std::string condition =
        conjunction(t.equals("ordered_index"), t.equals("is_actual"), compare(t.ref("db_version"), ">="));
    return sql::select_rows(connection, t,
                            sql::with_clauses(where(condition), {sql::order_by(t.ref("revision"), Order::descending)}),
                            ordered_index, true, min_db_version);
}

void set_actual(sql::Connection& connection, int32_t index, bool actual) {
    sql::update_column_by_key(connection, profiles_table().spec(), "is_actual", actual, index);
}

// `index` is the row id and `ordered_index` the listing position; both are int32_t, so swapped
// arguments compile and can change another row.
void set_ordered_index(sql::Connection& connection, int32_t index, int32_t ordered_index) {
    sql::update_column_by_key(connection, profiles_table().spec(), "ordered_index", ordered_index, index);
}

// With revisions 2, 5 and 7 stored, a `revision` of 5 deletes 2 and 5 and keeps 7. Rows are
// matched by the id itself, not its hash.
void delete_revisions_up_to(sql::Connection& connection, const std::string& id, int32_t revision) {
    const auto& t = profiles_table();
    const std::string condition = conjunction(t.equals("id"), compare(t.ref("revision"), "<="));
    sql::run(connection, sql::with_clauses(sql::delete_text(t.spec()), {where(condition)}), id, revision);
}

// `row` is const, so its own index stays as it was; a caller that needs the row id must keep the
// result.
int64_t insert_profile_row(sql::Connection& connection, const ProfileRow& row) {
    return sql::insert_row(connection, profiles_table(), row);
}

std::vector<ProfileRow> select_newest_profile_rows(sql::Connection& connection, int32_t limit) {
    return sql::select_rows(connection, profiles_table(), newest_first(profiles_table()), limit);
}

std::vector<InstanceRow> select_instance_rows(sql::Connection& connection, int32_t instance_id) {
    return rows_of_instance(connection, instance_table(), instance_id);
}

std::vector<InstanceRow> select_newest_instance_rows(sql::Connection& connection, int32_t instance_id, int32_t limit) {
    return newest_rows_of_instance(connection, instance_table(), instance_id, limit);
}

void delete_instance_row(sql::Connection& connection, int32_t index) {
    sql::delete_row(connection, instance_table(), index);
}

void delete_instance_rows(sql::Connection& connection, int32_t instance_id) {
    delete_rows_of_instance(connection, instance_table(), instance_id);
}

void insert_instance_row(sql::Connection& connection, const InstanceRow& row) {
    sql::insert_row(connection, instance_table(), row);
}

void update_instance_row(sql::Connection& connection, const InstanceRow& row) {
    sql::update_row(connection, instance_table(), row);
}

std::vector<TimeKeyRow> select_time_key_rows(sql::Connection& connection, int32_t instance_id) {
    return rows_of_instance(connection, time_keys_table(), instance_id);
}

// Matches the time key exactly; no nearby key is tried.
std::vector<TimeKeyRow> select_time_key_rows_at(sql::Connection& connection, int32_t instance_id, uint64_t time) {
    const auto& t = time_keys_table();
    return sql::select_rows(connection, t, where(conjunction(t.equals("instance_id"), t.equals("time"))), instance_id,
                            time);
}

// Newest means the latest updated_at, not the greatest time key.
std::vector<TimeKeyRow> select_newest_time_key_rows(sql::Connection& connection, int32_t instance_id, int32_t limit) {
    return newest_rows_of_instance(connection, time_keys_table(), instance_id, limit);
}

void delete_time_key_row(sql::Connection& connection, int32_t index) {
    sql::delete_row(connection, time_keys_table(), index);
}

void delete_time_key_rows(sql::Connection& connection, int32_t instance_id) {
    delete_rows_of_instance(connection, time_keys_table(), instance_id);
}

void insert_time_key_row(sql::Connection& connection, const TimeKeyRow& row) {
    sql::insert_row(connection, time_keys_table(), row);
}

void update_time_key_row(sql::Connection& connection, const TimeKeyRow& row) {
    sql::update_row(connection, time_keys_table(), row);
}

}  // namespace velotone::platform::film
