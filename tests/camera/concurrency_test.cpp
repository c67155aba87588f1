/*
 * Checks how camera ProfileStorage objects behave when another connection locks their SQLite file
 * or several threads share it. LockHolder takes the lock with the given BEGIN statement, and
 * SqliteProbe reads the file apart from the storage under test. The cases go from short locks that
 * are waited out, through one held past the timeout, to parallel writers.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "base/error.h"
#include "fixtures.h"
#include "sql/connection.h"
#include "support/lock_holder.h"

namespace velotone::platform::camera {
namespace {

using namespace fixtures;
using namespace std::chrono_literals;
using testing::SqliteProbe;
using testing::SqlRows;

using testing::LockHolder;

// Member order matters: container is taken from dir, storage is built on container, and
// destruction runs the other way, so storage goes before dir. SetUp leaves one profile "p" and one
// vendor "v", which later counts and listings rely on.
class CameraConcurrencyTest : public ::testing::Test {
protected:
    testing::TempDir dir;
    std::string container = dir.path().string();
    ProfileStorage storage{container, false};

    void SetUp() override {
        ASSERT_FALSE(storage.update_profile(profile("p", "v", "m", "f", true)));
        Catalogue catalogue;
        catalogue.camera_vendors = {vendor("v", "V")};
        catalogue.camera_models = {model("m", "v")};
        catalogue.camera_formats = {format("f", "v")};
        ASSERT_FALSE(storage.import_catalogue(catalogue));
    }
};

TEST_F(CameraConcurrencyTest, ListingWaitsForAWriterHoldingTheFile) {
    std::atomic<bool> released = false;
    LockHolder fetcher(db_path(dir), "BEGIN EXCLUSIVE");
    const auto releaser = fetcher.release_after(300ms, released);
    EXPECT_EQ(ids(storage.get_vendors()), std::vector<std::string>{"v"});
    // The flag tells waiting from luck: a listing that returned before the release would find it
    // still false.
    EXPECT_TRUE(released);
}

TEST_F(CameraConcurrencyTest, WriterWaitsForTheWriteLock) {
    std::atomic<bool> released = false;
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so the update below cannot start its own
    // write until the release.
    LockHolder fetcher(db_path(dir), "BEGIN IMMEDIATE");
    const auto releaser = fetcher.release_after(300ms, released);
    EXPECT_FALSE(storage.update_profile(profile("q", "v", "m", "g", true)));
    EXPECT_TRUE(released);
    EXPECT_TRUE(storage.get_profile("q", -1));
}

TEST_F(CameraConcurrencyTest, LockHeldPastTheTimeoutFailsCleanlyAndChangesNothing) {
    SqliteProbe probe(db_path(dir));
    const SqlRows before = probe.query("SELECT * FROM profiles");
    ProfileStorage other(container, false);
    {
        LockHolder fetcher(db_path(dir), "BEGIN EXCLUSIVE");
        // Starts with one element, so the empty list checked later must come from get_vendors and
        // not from the initial state.
        std::vector<Vendor> listed{Vendor()};
        // The reader uses its own storage and waits alongside the update, both against the same
        // lock. It must be joined before listed is read, as the thread assigns it.
        std::jthread reader([&] { listed = other.get_vendors(); });
        const Error error = storage.update_profile(profile("q", "v", "m", "g", true));
        EXPECT_EQ(error.code(), 400);
        EXPECT_EQ(error.message(), "database is locked: database is locked");
        reader.join();
        EXPECT_TRUE(listed.empty());
    }
    EXPECT_EQ(probe.query("SELECT * FROM profiles"), before);
    // Once the lock is gone the same storage works again, without being reopened.
    EXPECT_EQ(ids(storage.get_vendors()), std::vector<std::string>{"v"});
}

TEST(CameraSchemaSync, SyncThatMetALockedFileIsTriedAgain) {
    testing::TempDir dir;
    // The optional lets the storage be built while the lock is held and outlive the lock.
    std::optional<ProfileStorage> storage;
    {
        LockHolder fetcher(db_path(dir), "BEGIN EXCLUSIVE");
        storage.emplace(dir.path().string(), false);
    }
    SqliteProbe probe(db_path(dir));
    // The constructor could not create any table under the lock, yet it did not fail; the next
    // update creates all four before storing its profile.
    EXPECT_TRUE(probe.query("SELECT name FROM sqlite_master").empty());
    EXPECT_FALSE(storage->update_profile(profile("p", "v", "m", "f", true)));
    EXPECT_EQ(probe.query("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"), (SqlRows{{"4"}}));
}

TEST_F(CameraConcurrencyTest, ThreadsAndStorageObjectsSharingAFileLoseNoWrite) {
    ProfileStorage second(container, false);
    std::atomic<int> failures = 0;
    std::vector<std::jthread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Odd threads share second and even ones share storage, so both sharing one object and
            // sharing just the file are covered.
            ProfileStorage& target = t % 2 ? second : storage;
            for (int i = 0; i < 10; ++i) {
                const std::string id = string_format("t%d-%d", t, i);
                // Each failed update adds 1, and so does a listing that comes back empty right
                // after the thread's own write.
                failures += bool(target.update_profile(profile(id, "v", "m", id, true)));
                failures += target.get_profiles("v", "m", -1).empty();
            }
        });
    // Destroying the jthreads joins them, so the count is final when it is read.
    threads.clear();
    EXPECT_EQ(failures, 0);
    // Four threads with ten profiles each, plus "p" from SetUp, make 41.
    EXPECT_EQ(storage.get_profiles("v", "m", -1).size(), 41u);
}

}  // namespace
}  // namespace velotone::platform::camera
