#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "camera/rows.h"
#include "sql/connection.h"
#include "sql/table.h"

// The statements the camera catalogue storage issues. Every value is bound;
// the publication filter binds the test-mode flag as its second operand, so
// one text serves both modes. Lists keep SQLite's row order. Statements over
// many rows pass over a row that does not fit its record and tell `skipped`;
// those of one key throw.
namespace velotone::platform::camera {

// Profile rows whose hash is still 0, of this generation or an older one, by caption.
std::vector<ProfileRow> select_profiles_without_hash(sql::Connection& connection, const sql::RowSkipped& skipped);
void update_profile_hash(sql::Connection& connection, uint64_t hash, const std::string& id);

// The distinct vendor ids of video-enabled profiles whose publication equals
// `flag` (any profile in test mode), of `vendor_id` alone unless it is empty.
std::vector<std::string> select_vendor_ids_to_publish(sql::Connection& connection, bool flag, bool test_mode,
                                                      const std::string& vendor_id);
// The same for model ids, without the video condition.
std::vector<std::string> select_model_ids_to_publish(sql::Connection& connection, bool flag, bool test_mode,
                                                     const std::string& model_id);

// Set `is_published` of the rows whose `key_column` equals `key`.
void update_vendor_published(sql::Connection& connection, bool flag, std::string_view key_column,
                             const std::string& key);
void update_format_published(sql::Connection& connection, bool flag, std::string_view key_column,
                             const std::string& key);
void update_model_published(sql::Connection& connection, bool flag, std::string_view key_column,
                            const std::string& key);
// Sets the flag column `flag_column` of the profiles whose `key_column` equals `key`.
void update_profile_flag(sql::Connection& connection, std::string_view flag_column, bool value,
                         std::string_view key_column, const std::string& key);

std::vector<VendorRow> select_vendor_rows(sql::Connection& connection, std::string_view key_column,
                                          const std::string& key);
std::vector<ModelRow> select_model_rows(sql::Connection& connection, std::string_view key_column,
                                        const std::string& key);
std::vector<FormatRow> select_format_rows(sql::Connection& connection, std::string_view key_column,
                                          const std::string& key);
std::vector<ProfileRow> select_all_profile_rows(sql::Connection& connection, const sql::RowSkipped& skipped);
// Deletes the profile rows of that vendor, model and format.
void delete_profiles_of_format(sql::Connection& connection, const std::string& vendor_id, const std::string& model_id,
                               const std::string& format_id);

// Listings: published (or, in test mode, all) rows.
std::vector<VendorRow> select_listed_vendor_rows(sql::Connection& connection, const sql::RowSkipped& skipped,
                                                 bool test_mode);
std::vector<ModelRow> select_listed_model_rows(sql::Connection& connection, const sql::RowSkipped& skipped,
                                               bool test_mode, const std::string& vendor_id);
std::vector<ProfileRow> select_listed_video_profile_rows(sql::Connection& connection, const sql::RowSkipped& skipped,
                                                         bool test_mode);
std::vector<ProfileRow> select_listed_profile_rows(sql::Connection& connection, const sql::RowSkipped& skipped,
                                                   bool test_mode, const std::string& vendor_id,
                                                   const std::string& model_id, int32_t min_db_version);
std::vector<ProfileRow> select_profile_rows_by_hash(sql::Connection& connection, bool test_mode, uint64_t hash,
                                                    int32_t min_db_version);
std::vector<ProfileRow> select_profile_rows_by_format(sql::Connection& connection, bool test_mode,
                                                      const std::string& format_id, int32_t min_db_version);

}  // namespace velotone::platform::camera
