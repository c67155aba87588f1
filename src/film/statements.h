#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "film/rows.h"
#include "sql/connection.h"
#include "sql/table.h"

// The statements of the film and print catalogues. Every value is bound;
// lists keep SQLite's row order. The listing and the reading of every row
// pass over a row that does not fit its record and tell `skipped`; the
// statements of one key throw.
namespace velotone::platform::film {

// The listing: actual rows of any generation (at least -1) that are
// published, or any while "VELOTONE_TEST_MODE_PROFILES" is set at this call,
// and video-enabled when `video_only`; by ascending id, the rows of one id
// highest revision first.
std::vector<ProfileRow> select_listed(sql::Connection& connection, bool video_only, const sql::RowSkipped& skipped);
// Every row, by ascending id.
std::vector<ProfileRow> select_all_by_id(sql::Connection& connection, const sql::RowSkipped& skipped);
// The actual rows of an item key, highest revision first.
std::vector<ProfileRow> select_actual_revisions(sql::Connection& connection, uint64_t hash);
// The actual rows of an item key, in no set order.
std::vector<ProfileRow> select_actual(sql::Connection& connection, uint64_t hash);
// The actual rows of an item key of at least that generation, highest revision first.
std::vector<ProfileRow> select_by_hash(sql::Connection& connection, uint64_t hash, int32_t min_db_version);
// The actual rows at a listing position of at least that generation, highest revision first.
std::vector<ProfileRow> select_by_ordered_index(sql::Connection& connection, int32_t ordered_index,
                                                int32_t min_db_version);
// Each writes one column of the row with that `index`, nothing else.
void set_actual(sql::Connection& connection, int32_t index, bool actual);
void set_ordered_index(sql::Connection& connection, int32_t index, int32_t ordered_index);
// Deletes the rows of `id` whose revision is at most `revision`.
void delete_revisions_up_to(sql::Connection& connection, const std::string& id, int32_t revision);
// Inserts a row without its `index`; returns the row id SQLite gave it.
int64_t insert_profile_row(sql::Connection& connection, const ProfileRow& row);
// At most `limit` rows of all, newest `updated_at` first.
std::vector<ProfileRow> select_newest_profile_rows(sql::Connection& connection, int32_t limit);

std::vector<InstanceRow> select_instance_rows(sql::Connection& connection, int32_t instance_id);
std::vector<InstanceRow> select_newest_instance_rows(sql::Connection& connection, int32_t instance_id, int32_t limit);
void delete_instance_row(sql::Connection& connection, int32_t index);
void delete_instance_rows(sql::Connection& connection, int32_t instance_id);
void insert_instance_row(sql::Connection& connection, const InstanceRow& row);
void update_instance_row(sql::Connection& connection, const InstanceRow& row);

std::vector<TimeKeyRow> select_time_key_rows(sql::Connection& connection, int32_t instance_id);
std::vector<TimeKeyRow> select_time_key_rows_at(sql::Connection& connection, int32_t instance_id, uint64_t time);
std::vector<TimeKeyRow> select_newest_time_key_rows(sql::Connection& connection, int32_t instance_id, int32_t limit);
void delete_time_key_row(sql::Connection& connection, int32_t index);
void delete_time_key_rows(sql::Connection& connection, int32_t instance_id);
void insert_time_key_row(sql::Connection& connection, const TimeKeyRow& row);
void update_time_key_row(sql::Connection& connection, const TimeKeyRow& row);

}  // namespace velotone::platform::film
