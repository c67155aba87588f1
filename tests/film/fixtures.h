#pragma once

#include <string>

#include "film/profile.h"
#include "film/profile_storage.h"
#include "platform/profile_fixture.h"
#include "support/sqlite_probe.h"
#include "support/temp_dir.h"

namespace velotone::platform::film::fixtures {

// A stock whose profile file lives at "/LUTs/film/<id>.mlut" in the container.
inline Profile item(const std::string& id, int32_t revision = 1, bool published = true) {
    Profile p;
    p.id = id;
    p.caption = "caption " + id;
    p.author = "lab";
    p.maintainer = "desk";
    p.url = "https://profiles/" + id;
    p.revision = revision;
    p.is_published = published;
    p.local_path = "/LUTs/film/" + id + ".mlut";
    p.expand_mode = 0;
    p.expand_impact = 1.0f;
    return p;
}

// Writes the profile file of `id` into the container, with expand attributes
// when given.
inline void write_profile_file(const testing::TempDir& container, const std::string& id,
                               const char* blending_mode = nullptr, const char* impact = nullptr) {
    testing::ProfilePacketWriter writer(testing::ProfileKind::film);
    writer.attribute("nsid", id);
    if (blending_mode) writer.attribute("nsexpandBlendingMode", blending_mode);
    if (impact) writer.attribute("nsexpandImpact", impact);
    container.write("LUTs/film/" + id + ".mlut", writer.packet());
}

inline std::string db_path(const testing::TempDir& dir) { return dir.file("film_profiles_1_4.db"); }

}  // namespace velotone::platform::film::fixtures
