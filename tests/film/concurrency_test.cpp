/*
 * Checks how film profile storages behave while another connection holds the catalogue's SQLite
 * file, and when several threads and storage objects write to it together. The fixture stores two
 * stocks and then deletes one profile file, so a writable storage opened later has a stale row to
 * refresh. The lock tests check either that a call outlasted the lock or that it gave up and left
 * the rows alone.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "base/error.h"
#include "fixtures.h"
#include "support/lock_holder.h"

namespace velotone::platform::film {
namespace {

using namespace fixtures;
using namespace std::chrono_literals;
using testing::LockHolder;
using testing::SqliteProbe;
using testing::SqlRows;
using Strings = std::vector<std::string>;

class FilmConcurrencyTest : public ::testing::Test {
protected:
    testing::TempDir dir;
    // Must stay below dir, whose path it reads while members are initialised in declaration order.
    std::string container = dir.path().string();

    // Two stored stocks, the file of "gone" removed since.
    void SetUp() override {
        ProfileStorage storage(container, false);
        for (const char* id : {"gone", "here"}) {
            write_profile_file(dir, id);
            ASSERT_FALSE(storage.update_profile(item(id), false));
        }
        // Removed after both updates, so the row of "gone" still counts as actual until a writable
        // storage refreshes it.
        std::filesystem::remove(dir.file("LUTs/film/gone.mlut"));
    }
    SqlRows rows() { return SqliteProbe(db_path(dir)).query("SELECT * FROM profiles ORDER BY \"index\""); }
    SqlRows presence() { return SqliteProbe(db_path(dir)).query("SELECT id, is_actual FROM profiles ORDER BY id"); }
};

TEST_F(FilmConcurrencyTest, ListingWaitsForAWriterHoldingTheFile) {
    ProfileStorage storage(container, true);
    std::atomic<bool> released = false;
    LockHolder fetcher(db_path(dir), "BEGIN EXCLUSIVE");
    const auto releaser = fetcher.release_after(300ms, released);
    EXPECT_EQ(storage.get_profile_ids(-1), (Strings{"gone", "here"}));
    EXPECT_TRUE(released);
}

TEST_F(FilmConcurrencyTest, RefreshAndUpdateWaitForTheWriteLock) {
    std::atomic<bool> released = false;
    // Optional so that the construction, which runs the refresh, happens under the lock while the
    // object outlives the block.
    std::optional<ProfileStorage> storage;
    {
        LockHolder fetcher(db_path(dir), "BEGIN IMMEDIATE");
        const auto releaser = fetcher.release_after(300ms, released);
        storage.emplace(container, false);
        EXPECT_TRUE(released);
    }
    EXPECT_EQ(presence(), (SqlRows{{"gone", "0"}, {"here", "1"}}));

    released = false;
    LockHolder fetcher(db_path(dir), "BEGIN IMMEDIATE");
    const auto releaser = fetcher.release_after(300ms, released);
    write_profile_file(dir, "new");
    EXPECT_FALSE(storage->update_profile(item("new"), false));
    EXPECT_TRUE(released);
    // Stocks that are not actual take no number: "here" has 0, so "new" gets 1.
    EXPECT_EQ(storage->get_ordered_index("new"), 1);
}

TEST_F(FilmConcurrencyTest, LockHeldPastTheTimeoutFailsCleanlyAndChangesNothing) {
    ProfileStorage reader(container, true);
    ProfileStorage writer(container, false);
    const SqlRows refreshed = presence();
    ASSERT_EQ(refreshed, (SqlRows{{"gone", "0"}, {"here", "1"}}));
    // Marks "gone" as actual again, so a refresh that got through would have a row to change and
    // the comparison below would show it.
    SqliteProbe(db_path(dir)).execute("UPDATE profiles SET is_actual = 1");
    const SqlRows stored = rows();
    {
        LockHolder fetcher(db_path(dir), "BEGIN EXCLUSIVE");
        // Starts non-empty, so an empty list afterwards can only come from the call.
        Strings listed{"not yet"};
        Error updated;
        std::jthread listing([&] { listed = reader.get_profile_ids(-1); });
        // Another path to the same file, so its refresh meets the lock.
        std::jthread refresh([&] { ProfileStorage storage(container + "/", false); });
        std::jthread update([&] { updated = writer.update_profile(item("new"), true); });
        // Joined inside the block, so the lock is held until all three calls have given up.
        listing.join();
        refresh.join();
        update.join();
        EXPECT_TRUE(listed.empty());
        EXPECT_EQ(updated.code(), 400);
        EXPECT_EQ(updated.message(), "database is locked: database is locked");
    }
    // Neither the blocked refresh nor the blocked update changed a row: the
    // stock whose file is gone stays as stored until a refresh can run.
    EXPECT_EQ(rows(), stored);
    ProfileStorage after(container + "/", false);
    EXPECT_EQ(presence(), refreshed);
}

TEST_F(FilmConcurrencyTest, ThreadsAndStorageObjectsSharingAFileLoseNoWrite) {
    ProfileStorage first(container, false);
    print::ProfileStorage unrelated(container, false);
    ProfileStorage second(container + "/", false);
    std::atomic<int> failures = 0;
    std::vector<std::jthread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            ProfileStorage& target = t % 2 ? second : first;
            for (int i = 0; i < 10; ++i) {
                const std::string id = string_format("t%d-%d", t, i);
                write_profile_file(dir, id);
                failures += bool(target.update_profile(item(id), false));
                failures += bool(target.set_instance_profile(t, id));
                failures += target.get_profile_ids(-1).empty();
                failures += unrelated.get_profile_ids(-1).size();
            }
        });
    // Destroying the jthreads joins them, so the checks below see finished work.
    threads.clear();
    EXPECT_EQ(failures, 0);
    // Four threads with ten stocks each, plus "here", make 41; the refresh dropped "gone".
    EXPECT_EQ(first.get_profile_ids(-1).size(), 41u);
    // Thread t alone sets instance t, so its last stock (i = 9) must remain; for t = 1 it was set
    // through second and is read through first.
    for (int t = 0; t < 4; ++t) EXPECT_EQ(first.get_instance_profile(t)->id, string_format("t%d-9", t));
    const SqlRows numbering =
        SqliteProbe(db_path(dir))
            .query("SELECT COUNT(DISTINCT ordered_index), MAX(ordered_index) FROM profiles WHERE is_actual = 1");
    // A number given to two stocks would bring the distinct count below 41.
    EXPECT_EQ(numbering, (SqlRows{{"41", "40"}}));
}

}  // namespace
}  // namespace velotone::platform::film
