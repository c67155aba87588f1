#pragma once

#include <string>

#include "camera/profile_storage.h"
#include "camera/records.h"
#include "support/sqlite_probe.h"
#include "support/temp_dir.h"

namespace velotone::platform::camera::fixtures {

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

inline Model model(const std::string& id, const std::string& vendor_id) {
    Model m;
    m.id = id;
    m.name = "model " + id;
    m.vendor_id = vendor_id;
    return m;
}

inline Format format(const std::string& id, const std::string& vendor_id) {
    Format f;
    f.id = id;
    f.name = "format " + id;
    f.vendor_id = vendor_id;
    return f;
}

template <typename Record>
std::vector<std::string> ids(const std::vector<Record>& records) {
    std::vector<std::string> result;
    for (const auto& record : records) result.push_back(record.id);
    return result;
}

inline std::string db_path(const testing::TempDir& dir) { return dir.file("camera_profile_1_4.db"); }

}  // namespace velotone::platform::camera::fixtures
