// A writer of the catalogues (the profile fetcher, another process) killed
// inside a commit leaves a hot rollback journal. A new instance opens the
// catalogues read-only, as the plug-in does, and still lists every stock
// committed before; the files check out. Something that is no file in the
// place of a catalogue (a FIFO) is refused at once, by readers and writers.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sys/stat.h>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "camera/fixtures.h"
#include "film/fixtures.h"
#include "support/killed_writer.h"
#include "support/sqlite_probe.h"
#include "support/time_limit.h"
#include "user_container.h"

namespace velotone {
namespace {

using Strings = std::vector<std::string>;
using testing::SqlRows;

constexpr uint32_t plug_in_flags =
    platform::user_flags::read_only_film_catalogues | platform::user_flags::read_only_camera_catalogue;

// One catalogue of the container: its file, what a writer killed in it was
// doing, and what an instance lists from it (the ids, or the error).
struct Catalogue {
    std::string name;
    std::string file;
    std::string changes;
    std::function<Expected<Strings>(const platform::User&)> listed;
};

Expected<Strings> film_ids(const platform::film::ProfileStorage& storage) {
    const auto listed = storage.list_profiles();
    if (!listed) return unexpected_error(listed.error());
    Strings ids;
    for (const auto& [id, caption] : *listed) ids.push_back(id);
    return ids;
}

const std::vector<Catalogue>& catalogues() {
    static const std::vector<Catalogue> all = {
        {"film", "film_profiles_1_4.db", "UPDATE profiles SET is_actual = 0; ",
         [](const platform::User& user) { return film_ids(*user.film_profile_storage()); }},
        {"print", "print_profiles_1_4.db", "DELETE FROM profiles; ",
         [](const platform::User& user) { return film_ids(*user.print_profile_storage()); }},
        {"camera", "camera_profile_1_4.db", "DELETE FROM vendors; UPDATE profiles SET is_published = 0; ",
         [](const platform::User& user) -> Expected<Strings> {
             return platform::camera::fixtures::ids(user.camera_profile_storage()->get_profiles("arri", "alexa", -1));
         }},
    };
    return all;
}

class CrashedWriterTest : public testing::UserContainerTest {
protected:
    // Stocks in the film and print catalogues and camera profiles, written
    // through the writable container of the test.
    void fill() {
        for (int i = 0; i < 20; ++i) {
            const std::string id = "stock-" + std::to_string(i);
            add_film_stock(id);
            platform::film::Profile paper = platform::film::fixtures::item("paper-" + std::to_string(i));
            paper.local_path = "/LUTs/print/" + paper.id + ".mlut";
            ASSERT_FALSE(user().print_profile_storage()->update_profile(paper, false));
        }
        namespace camera = platform::camera::fixtures;
        platform::camera::Catalogue list;
        list.camera_vendors = {camera::vendor("arri", "Arri")};
        list.camera_models = {camera::model("alexa", "arri")};
        for (int i = 0; i < 10; ++i) {
            const std::string format = "format-" + std::to_string(i);
            list.camera_formats.push_back(camera::format(format, "arri"));
            ASSERT_FALSE(user().camera_profile_storage()->update_profile(
                camera::profile("logc-" + std::to_string(i), "arri", "alexa", format, true)));
        }
        ASSERT_FALSE(user().camera_profile_storage()->import_catalogue(list));
    }
};

TEST_F(CrashedWriterTest, ANewInstanceListsEveryCommittedStockAfterAWriterKilledInsideACommit) {
    fill();
    for (const Catalogue& catalogue : catalogues()) {
        SCOPED_TRACE(catalogue.name);
        const std::string path = container() + "/" + catalogue.file;
        const auto before = catalogue.listed(platform::User("velotone-fault-test", plug_in_flags));
        ASSERT_TRUE(before);
        ASSERT_GE(before->size(), 10u);

        ASSERT_TRUE(testing::kill_writer_inside_commit(path, catalogue.changes + testing::filler_table("scratch")));
        ASSERT_EQ(testing::read_only_result(path), SQLITE_READONLY_ROLLBACK) << "the journal is hot";

        const platform::User instance("velotone-fault-test", plug_in_flags);
        const auto after = catalogue.listed(instance);
        ASSERT_TRUE(after) << after.error().message();
        EXPECT_EQ(*after, *before);
        EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
        EXPECT_EQ(testing::SqliteProbe(path).query("PRAGMA integrity_check"), (SqlRows{{"ok"}}));
    }
}

// A FIFO in place of each catalogue: making the user container, readable or
// writable, and every listing return at once; the film and print listings
// name the file.
TEST_F(CrashedWriterTest, AFifoInPlaceOfACatalogueIsRefusedAtOnce) {
    for (const Catalogue& catalogue : catalogues()) {
        const std::string path = container() + "/" + catalogue.file;
        std::filesystem::remove(path);
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << catalogue.name;
    }
    EXPECT_TRUE(testing::finishes_within(10, [&] {
        for (const uint32_t flags : {plug_in_flags, 0u}) {
            const platform::User instance("velotone-fault-test", flags);
            for (const Catalogue& catalogue : catalogues()) {
                const auto listed = catalogue.listed(instance);
                if (catalogue.name == "camera") {
                    if (!listed || !listed->empty()) return false;
                    continue;
                }
                if (listed || listed.error().message() != container() + "/" + catalogue.file +
                                                              " is not a regular file: unable to open database file")
                    return false;
            }
        }
        return true;
    }));
    for (const Catalogue& catalogue : catalogues())
        EXPECT_TRUE(std::filesystem::is_fifo(container() + "/" + catalogue.file)) << catalogue.name;
}

}  // namespace
}  // namespace velotone
