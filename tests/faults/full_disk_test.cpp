// A disk that fills up under the preferences and the profile caches: the
// write fails with the system's message, what was stored stays as it was,
// and a render with the stock goes on with its tables.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "full_disk.h"
#include "platform/film_profile_meta.h"
#include "platform/profile_payload_key.h"
#include "stages/color/film_profile.h"
#include "user_container.h"

namespace velotone {
namespace {

using nlohmann::json;
using testing::FullDisk;
using testing::read_file;

// Every file of a folder with its contents.
std::map<std::string, std::string> folder_files(const std::string& folder) {
    std::map<std::string, std::string> files;
    if (!std::filesystem::exists(folder)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().string()] = read_file(entry.path().string());
    return files;
}

class FullDiskTest : public testing::UserContainerTest {};

TEST_F(FullDiskTest, PreferencesKeepTheirStoredValuesWhenTheWriteFails) {
    ASSERT_FALSE(user().set_preference(json{{"zone", 3}}, "monitor"));
    const auto stored = folder_files(container());
    {
        FullDisk disk;
        const Error error = user().set_preference("second", "layout");
        EXPECT_EQ(error.code(), 602);
        EXPECT_EQ(error.message(), user().get_preferences_path() + ": " + std::strerror(ENOSPC));
        EXPECT_EQ(disk.refused(), 1);
        // The old file is whole, no half-written one is left beside it, and
        // what it holds still reads back.
        EXPECT_EQ(folder_files(container()), stored);
        EXPECT_EQ(user().get_preference("monitor").value(), (json{{"zone", 3}}));
        EXPECT_EQ(user().get_preference("layout").value(), json());
        EXPECT_FALSE(user().check_preferences());
    }
    ASSERT_FALSE(user().set_preference("second", "layout"));
    EXPECT_EQ(user().get_preference("layout").value(), "second");
    EXPECT_EQ(user().get_preference("monitor").value(), (json{{"zone", 3}}));
}

// The cache of a stock is three blobs and a document, written in that order.
// Whichever write meets the full disk, the load gives the stock's own tables,
// the cache written before is left as it was and serves the next load.
TEST_F(FullDiskTest, ProfileCacheWritesThatFailLoseNothing) {
    add_film_stock("vision", {0, 1, 2});
    const std::string path = file_of("vision");
    const std::string cache = user().get_film_cache_dir();
    const auto& key = platform::profile_payload_key();
    const auto first = FilmProfileMeta::load(path, key, cache, false);
    ASSERT_TRUE(first) << first.error().message();
    const auto tables = first->get_luts();
    ASSERT_EQ(tables.size(), 3u);
    const auto cached = folder_files(cache);
    ASSERT_EQ(cached.size(), 4u);

    for (int room = 0; room < 4; ++room) {
        SCOPED_TRACE("writes before the disk is full: " + std::to_string(room));
        {
            FullDisk disk(room);
            const auto rebuilt = FilmProfileMeta::load(path, key, cache, true);
            ASSERT_TRUE(rebuilt) << rebuilt.error().message();
            EXPECT_EQ(rebuilt->get_luts(), tables);
            EXPECT_EQ(disk.refused(), 1);
        }
        EXPECT_EQ(folder_files(cache), cached);
        const auto again = FilmProfileMeta::load(path, key, cache, false);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->get_luts(), tables);
    }
}

// The first render of a stock makes its cache; on a full disk it has none
// afterwards, but the render applies the stock all the same.
TEST_F(FullDiskTest, RenderAppliesAStockWhoseCacheCannotBeWritten) {
    add_film_stock("vision", {0, 4, 2});  // identity, 0.8, 0.9
    State state;
    state.film.compression_enabled = false;
    state.film.compensate_paper = true;  // the third table: 0.9
    state.film.profile.set("vision", platform::film::fixtures::item("vision").local_path);
    state.film.profile.set_storage_dir_path(container());
    state.film.profile.set_cache_dir_path(user().get_film_cache_dir());
    state.film.profile.is_exist = true;

    const testing::Image ramp = testing::grey_ramp();
    testing::Image rendered;
    {
        FullDisk disk;
        FilmProfileKernel kernel(queue, state, nullptr, nullptr);
        ASSERT_TRUE(kernel.get_profile());
        rendered = render(kernel, ramp);
        EXPECT_GE(disk.refused(), 1);
    }
    for (std::size_t x = 0; x < ramp.width; ++x) EXPECT_NEAR(rendered.at(x, 0, 1), 0.9f * ramp.at(x, 0, 1), 2e-3) << x;
    EXPECT_TRUE(folder_files(user().get_film_cache_dir()).empty());

    // With room on the disk again the next load writes the cache.
    clear_profile_caches();
    FilmProfileKernel later(queue, state, nullptr, nullptr);
    ASSERT_TRUE(later.get_profile());
    EXPECT_EQ(folder_files(user().get_film_cache_dir()).size(), 4u);
}

}  // namespace
}  // namespace velotone
