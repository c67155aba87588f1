// Film and camera profiles loaded from several threads at once: parses
// (which share the process-wide XMP toolkit), cached loads and cache
// rewrites of the same files overlap.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/camera_profile_meta.h"
#include "platform/film_profile_meta.h"
#include "platform/profile_fixture.h"
#include "platform/profile_payload_key.h"
#include "support/temp_dir.h"

namespace velotone {
namespace {

using testing::ProfileKind;
using testing::ProfilePacketWriter;

// Payload bytes of their own: the readers do not look inside them, and the
// image codec library stays out of this test.
ProfilePayload table(int index) {
    ProfilePayload bytes(3000 + 17 * index);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * (index + 3) + index);
    return bytes;
}

TEST(ProfileConcurrency, ThreadsLoadFilmAndCameraProfilesAtOnce) {
    const auto& key = platform::profile_payload_key();
    testing::TempDir dir;
    const std::string film_cache = dir.file("film-cache"), camera_cache = dir.file("camera-cache");
    std::filesystem::create_directory(film_cache);
    std::filesystem::create_directory(camera_cache);

    constexpr int profiles = 3;
    std::vector<std::string> film_paths, camera_paths;
    for (int p = 0; p < profiles; ++p) {
        ProfilePacketWriter film(ProfileKind::film);
        film.attribute("nsid", "film-" + std::to_string(p));
        for (int slot = 0; slot < 3; ++slot) film.payload(table(p + slot));
        film_paths.push_back(film.write(dir.file("film" + std::to_string(p) + ".mlut")));
        camera_paths.push_back(ProfilePacketWriter(ProfileKind::camera)
                                   .attribute("nsid", "camera-" + std::to_string(p))
                                   .payload(table(5 + p))
                                   .write(dir.file("camera" + std::to_string(p) + ".clut")));
    }

    std::atomic<int> wrong{0};
    const auto check = [&](bool good) {
        if (!good) ++wrong;
    };
    const auto work = [&](int thread) {
        for (int round = 0; round < 12; ++round) {
            const int p = (thread + round) % profiles;
            // Every fourth load rebuilds, so caches are rewritten while
            // other threads read them.
            const bool rebuild = (thread + round) % 4 == 0;
            const auto film = FilmProfileMeta::load(film_paths[p], key, film_cache, rebuild);
            check(film && film->get_id() == "film-" + std::to_string(p) && film->get_luts().size() == 3 &&
                  film->get_luts()[2] == table(p + 2));
            const auto camera = CameraProfileMeta::load(camera_paths[p], key, camera_cache, rebuild);
            check(camera && camera->get_id() == "camera-" + std::to_string(p) && camera->get_lut() == table(5 + p));
            const auto opened = FilmProfileMeta::open(film_paths[p]);
            check(opened && opened->get_id() == "film-" + std::to_string(p) && opened->get_luts().empty());
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) threads.emplace_back(work, t);
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace velotone
