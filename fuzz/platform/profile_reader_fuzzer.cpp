// Fuzzes the profile file readers. The first input byte chooses what the
// rest is:
//   bit 0 clear: a profile packet, parsed as a film and as a camera profile,
//                with and without the payload key, and read through every
//                getter;
//   bit 0 set:   a meta cache document and a first blob (split at the first
//                NUL byte) put in place of the cache of a fixed, valid
//                profile (bit 1: the camera one), which is then loaded.
//                However damaged the cache, the load must succeed and every
//                table it gives must be the profile's own.

#include <fcntl.h>
#include <sys/stat.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/camera_profile_meta.h"
#include "platform/film_profile_meta.h"
#include "platform/profile_fixture.h"
#include "platform/profile_payload_key.h"
#include "support/temp_dir.h"

namespace {

using velotone::ProfilePayload;
using velotone::testing::ProfileKind;
using velotone::testing::ProfilePacketWriter;

ProfilePayload table(int index) {
    ProfilePayload bytes(40 + 8 * index);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 13 + index);
    return bytes;
}

// The fixed profiles, with a fixed modification time so that seed caches
// keep matching them.
struct Profiles {
    velotone::testing::TempDir dir;
    std::string cache = dir.file("cache");
    std::string film = dir.file("film.mlut");
    std::string camera = dir.file("camera.clut");

    Profiles() {
        std::filesystem::create_directory(cache);
        ProfilePacketWriter(ProfileKind::film)
            .attribute("nsid", "film")
            .payload(table(0))
            .payload(table(1))
            .payload(table(2))
            .write(film);
        ProfilePacketWriter(ProfileKind::camera).attribute("nsid", "camera").payload(table(3)).write(camera);
        for (const auto& path : {film, camera}) {
            const timespec when[2] = {{1'600'000'000, 0}, {1'600'000'000, 0}};
            utimensat(AT_FDCWD, path.c_str(), when, 0);
        }
    }
};

template <typename Record>
void read_every_getter(const Record& record) {
    const Record copy = record;
    (void)copy.get_id();
    (void)copy.get_caption();
    (void)copy.get_revision();
    (void)copy.get_datetime();
    (void)copy.is_video_enabled();
    for (const auto& name : Record::get_attribute_names()) (void)copy.get_attribute(name);
}

void fuzz_packet(const std::string& text) {
    const auto& key = velotone::platform::profile_payload_key();
    for (const auto* payload_key : {&key, static_cast<const std::vector<uint8_t>*>(nullptr)}) {
        const std::vector<uint8_t> given = payload_key ? *payload_key : std::vector<uint8_t>();
        if (const auto film = velotone::FilmProfileMeta::parse(text, given, "/fuzz/profile.mlut")) {
            read_every_getter(*film);
            (void)film->get_expand_impact();
            (void)film->get_iso_index();
        }
        if (const auto camera = velotone::CameraProfileMeta::parse(text, given, "/fuzz/profile.clut"))
            read_every_getter(*camera);
    }
}

template <typename Record>
void fuzz_cache(const std::string& path, const std::string& cache, const std::string& input,
                const std::vector<ProfilePayload>& own_tables) {
    const auto& key = velotone::platform::profile_payload_key();
    // A first load makes the cache whole again; then the input replaces its
    // document and first blob.
    auto intact = Record::load(path, key, cache);
    if (!intact) std::abort();
    const std::size_t split = input.find('\0');
    std::ofstream(intact->cache_meta_path(), std::ios::binary | std::ios::trunc) << input.substr(0, split);
    std::ofstream(intact->cache_base_path() + (own_tables.size() > 1 ? ".clut0" : ".clut"),
                  std::ios::binary | std::ios::trunc)
        << (split == std::string::npos ? std::string() : input.substr(split + 1));

    const auto record = Record::load(path, key, cache);
    if (!record) std::abort();
    std::vector<ProfilePayload> tables;
    if constexpr (std::is_same_v<Record, velotone::FilmProfileMeta>)
        tables = record->get_luts();
    else
        tables = {record->get_lut()};
    if (tables.empty() || tables.size() > own_tables.size()) std::abort();
    for (std::size_t i = 0; i < tables.size(); ++i)
        if (tables[i] != own_tables[i]) std::abort();
    read_every_getter(*record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] & 1) == 0) {
        fuzz_packet(rest);
        return 0;
    }
    static Profiles profiles;
    if (data[0] & 2)
        fuzz_cache<velotone::CameraProfileMeta>(profiles.camera, profiles.cache, rest, {table(3)});
    else
        fuzz_cache<velotone::FilmProfileMeta>(profiles.film, profiles.cache, rest, {table(0), table(1), table(2)});
    return 0;
}
