/*
 * Builds small records for the storage tests and pulls ids back out of results, so a test can
 * state its data and its expectation in a line each. Captions, names and paths derive from the id,
 * which keeps sorted listings predictable.
 */
#pragma once

#include <string>

#include "camera/profile_storage.h"
#include "camera/records.h"
#include "support/sqlite_probe.h"
#include "support/temp_dir.h"

namespace velotone::platform::camera::fixtures {

// The time and revision are fixed, so expectations do not depend on the clock. The path lies in a
// folder the storage accepts; the test of a refused path overwrites it.
inline Profile profile(const std::string& id, const std::string& vendor, const std::string& model,
                       const std::string& format, bool published, bool video = true) {
    Profile p;
    p.id = id;
    p.caption = "caption " + id;
    p.vendor_id = vendor;
    p.model_id = model;
    p.format_id = format;
    p.is_published = published;
    p.is_video_enabled = video;
    p.local_path = "/LUTs/camera/" + id + ".clut";
    p.revision = 2;
    p.updated_at = 1700000000;
    return p;
}

inline Vendor vendor(const std::string& id, const std::string& name) {
    Vendor v;
    v.id = id;
    v.name = name;
    v.caption = "Vendor " + name;
    return v;
}

// A model or format of a vendor.
template <typename Record>
Record of_vendor(const std::string& id, const std::string& vendor_id) {
    Record record;
    record.id = id;
    record.name = "name " + id;
    record.vendor_id = vendor_id;
    return record;
}
inline Model model(const std::string& id, const std::string& vendor_id) { return of_vendor<Model>(id, vendor_id); }
inline Format format(const std::string& id, const std::string& vendor_id) { return of_vendor<Format>(id, vendor_id); }

template <typename Record>
std::vector<std::string> ids(const std::vector<Record>& records) {
    std::vector<std::string> result;
    for (const auto& record : records) result.push_back(record.id);
    return result;
}

// The file that a storage opened on this folder works in, for probes that look at it directly.
inline std::string db_path(const testing::TempDir& dir) { return dir.file("camera_profile_1_4.db"); }

}  // namespace velotone::platform::camera::fixtures
