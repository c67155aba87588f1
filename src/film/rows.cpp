/*
 * Turns a catalogue item into its stored row and back. make_row copies the lookup columns out of
 * the item and encodes the whole item into `data`; decode_item reads `data` alone, so a column
 * changed later does not show in the decoded item.
 */
#include "film/rows.h"

#include <ctime>

#include "base/string_hash.h"
#include "sql/row_data.h"

namespace velotone::platform::film {

ProfileRow make_row(const Profile& item) {
    nlohmann::json value;
    item.to_json(value);
    ProfileRow row;
    row.updated_at = std::time(nullptr);
    row.id = item.id;
    row.caption = item.caption;
    row.hash = string_hash(item.id);
    row.revision = item.revision;
    row.is_actual = true;
    row.data = sql::encode_row_data(value);
    row.db_version = profile_db_version;
    row.is_published = item.is_published;
    row.is_video_enabled = item.is_video_enabled;
    row.is_photo_enabled = item.is_photo_enabled;
    row.color_type = item.color_type;
    row.film_type = item.film_type;
    return row;
}

Profile decode_item(const sql::Bytes& data) { return Profile(sql::decode_row_data(data)); }

}  // namespace velotone::platform::film
