/*
 * Builds table rows from catalogue records, copying the members that statements need into columns
 * and encoding the whole record into `data`. The writers of the profile storage pass the results
 * to sql::replace_row.
 */
#include "camera/rows.h"

#include <ctime>

#include "base/string_hash.h"

namespace velotone::platform::camera {

namespace {

template <typename Record>
sql::Bytes encode(const Record& record) {
    // Starts as JSON null, which to_json accepts and turns into an object.
    nlohmann::json value;
    record.to_json(value);
    return sql::encode_row_data(value);
}

// One body serves models and formats because FormatRow is an alias of ModelRow. `is_published`
// keeps its default false until publication is derived from the profiles.
template <typename Record>
ModelRow make_vendor_scoped_row(const Record& record) {
    ModelRow row;
    row.id = record.id;
    row.name = record.name;
    row.vendor_id = record.vendor_id;
    row.updated_at = std::time(nullptr);
    row.data = encode(record);
    return row;
}

}  // namespace

VendorRow make_row(const Vendor& vendor) {
    VendorRow row;
    row.id = vendor.id;
    row.name = vendor.name;
    row.updated_at = std::time(nullptr);
    row.data = encode(vendor);
    return row;
}

ModelRow make_row(const Model& model) { return make_vendor_scoped_row(model); }

FormatRow make_row(const Format& format) { return make_vendor_scoped_row(format); }

ProfileRow make_row(const Profile& profile) {
    ProfileRow row;
    row.hash = string_hash(profile.id);
    row.id = profile.id;
    row.updated_at = profile.updated_at;
    row.caption = profile.caption;
    row.vendor_id = profile.vendor_id;
    row.model_id = profile.model_id;
    row.format_id = profile.format_id;
    row.revision = profile.revision;
    row.is_published = profile.is_published;
    row.is_video_enabled = profile.is_video_enabled;
    row.is_photo_enabled = profile.is_photo_enabled;
    // Rewriting an older profile raises it to this generation, so a query asking for at least 1200
    // then finds it.
    row.db_version = profile_db_version;
    row.data = encode(profile);
    return row;
}

}  // namespace velotone::platform::camera
