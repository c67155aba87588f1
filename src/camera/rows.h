#pragma once

#include <cstdint>
#include <string>

#include "camera/records.h"
#include "sql/row_data.h"
#include "sql/statement.h"

// The rows of the camera catalogue tables. A row copies the few record
// members that statements select, index or sort on into columns of their own
// and keeps the whole record in `data`; updates change columns only, never
// `data`, so a record read back is always the one stored.
namespace velotone::platform::camera {

struct VendorRow {
    std::string id;
    std::string name;
    bool is_published = false;
    int64_t updated_at = -1;
    sql::Bytes data;
};

// Models and formats are rows of a vendor.
struct ModelRow {
    std::string id;
    std::string name;
    bool is_published = false;
    int64_t updated_at = -1;
    sql::Bytes data;
    std::string vendor_id;
};
using FormatRow = ModelRow;

struct ProfileRow {
    uint64_t hash = 0;
    std::string id;
    int64_t updated_at = 0;
    std::string caption;
    std::string vendor_id;
    std::string model_id;
    std::string format_id;
    int32_t revision = 0;
    bool is_published = false;
    bool is_video_enabled = false;
    bool is_photo_enabled = false;
    int32_t db_version = 0;
    sql::Bytes data;
};

// The generation of the profile rows this system writes.
inline constexpr int32_t profile_db_version = 1200;

// Rows built from records. Vendor, model and format rows are unpublished and
// stamped with the current time; a profile row takes its flags, revision and
// time from the profile, the key of its id and the current generation.
VendorRow make_row(const Vendor& vendor);
ModelRow make_row(const Model& model);
FormatRow make_row(const Format& format);
ProfileRow make_row(const Profile& profile);

// The record stored in a row's `data`.
template <typename Record>
Record decode_record(const sql::Bytes& data) {
    return Record(sql::decode_row_data(data));
}

}  // namespace velotone::platform::camera
