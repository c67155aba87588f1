#pragma once

#include <cstdint>
#include <string>

#include "film/profile.h"
#include "sql/statement.h"

// The rows of a film or print catalogue file.
namespace velotone::platform::film {

// One stored revision of a catalogue item: the item itself in `data`, and
// the columns by which rows are looked up, filtered, sorted and numbered.
struct ProfileRow {
    int32_t index = -1;         // row id; SQLite assigns it on insert
    int32_t ordered_index = 0;  // position in the listing
    int64_t updated_at = 0;     // when the row was inserted
    std::string id;
    std::string caption;
    uint64_t hash = 0;  // the item key of `id`
    int32_t revision = 0;
    bool is_actual = true;  // the item's profile file is in the container
    sql::Bytes data;
    int32_t db_version = 0;
    bool is_published = false;
    bool is_video_enabled = true;
    bool is_photo_enabled = true;
    int32_t color_type = 0;
    int32_t film_type = 0;
};

// The item an instance id names at a time key.
struct TimeKeyRow {
    int32_t index = -1;
    int32_t instance_id = 0;
    int64_t updated_at = 0;
    uint64_t hash = 0;  // the item key of the profile id
    uint64_t time = 0;  // the time key
};

// The item an instance id names.
struct InstanceRow {
    int32_t index = -1;
    int32_t instance_id = 0;
    int64_t updated_at = 0;
    uint64_t hash = 0;
};

// The generation of the rows this system writes; a stored row counts as
// current only from this generation on.
inline constexpr int32_t profile_db_version = 1200;

// The row the update step writes for an item: actual, stamped now, numbered 0
// until the renumbering that follows.
ProfileRow make_row(const Profile& item);

// The item stored in a row's `data`.
Profile decode_item(const sql::Bytes& data);

}  // namespace velotone::platform::film
