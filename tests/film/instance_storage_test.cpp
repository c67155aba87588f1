/*
 * Tests how the film storage records which profile an instance uses, both overall and at single
 * times. Each test starts from a fresh temporary container with two stored stocks, changes the
 * records through the storage, and reads them back through it or with SQL on the same database
 * file. The SQL side also plants triggers and fixed timestamps, which makes failed inserts and age
 * comparisons repeatable. Storage calls that return an Error are expected to be false on success,
 * because an Error converts to true when it holds a failure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fixtures.h"
#include "sql/connection.h"

namespace velotone::platform::film {
namespace {

using namespace fixtures;
using testing::SqliteProbe;
using testing::SqlRows;

class InstanceStorageTest : public ::testing::Test {
protected:
    // Declared ahead of the storage because members are built in this order and destroyed in
    // reverse: the folder has to exist for as long as the storage uses it.
    testing::TempDir dir;
    ProfileStorage storage{dir.path().string(), false};

    void SetUp() override {
        for (const char* id : {"vision", "portra"}) {
            write_profile_file(dir, id);
            ASSERT_FALSE(storage.update_profile(item(id), false));
        }
    }
    // Opens a probe of its own for the one query, so the rows come from the database file and not
    // from anything the storage holds in memory.
    SqlRows query(const std::string& sql) { return SqliteProbe(db_path(dir)).query(sql); }
};

TEST_F(InstanceStorageTest, InstancesNameOneItemOverallAndPerTimeKey) {
    ASSERT_FALSE(storage.set_instance_profile(7, "vision"));
    ASSERT_FALSE(storage.set_instance_profile(7, "portra"));
    EXPECT_EQ(storage.get_instance_profile(7)->id, "portra");
    EXPECT_EQ(query("SELECT COUNT(*) FROM instance"), (SqlRows{{"1"}}));

    // A time is stored as a whole number of 1/10000 steps, cut and not rounded: 2.5 gives 25000,
    // 0.00004 gives 0.4 and so 0, and 1.23456789 gives 12345, where rounding would give 12346.
    // Times that reach the same number share one key, so the third call replaces the second.
    ASSERT_FALSE(storage.set_time_key(7, "vision", 2.5));
    ASSERT_FALSE(storage.set_time_key(7, "vision", 0.00004));
    ASSERT_FALSE(storage.set_time_key(7, "portra", 0.0));  // the same key as 0.00004
    std::vector<double> times = storage.get_time_keys(7);
    std::ranges::sort(times);
    EXPECT_EQ(times, (std::vector<double>{0.0, 2.5}));
    EXPECT_EQ(storage.get_time_key_profile(7, 0.0)->id, "portra");
    EXPECT_EQ(storage.get_time_key_profile(7, 1.0).error().message(), "Profile has not been found...");
    EXPECT_EQ(storage.get_instance_profile(8).error().message(), "Film profile has not been found...");
    ASSERT_FALSE(storage.set_time_key(7, "vision", 1.23456789));
    EXPECT_EQ(query("SELECT time FROM time_keys ORDER BY time"), (SqlRows{{"0"}, {"12345"}, {"25000"}}));

    ASSERT_FALSE(storage.remove_time_keys(7));
    EXPECT_TRUE(storage.get_time_keys(7).empty());
    ASSERT_FALSE(storage.remove_instance(7));
    EXPECT_EQ(storage.get_instance_profile(7).error().code(), 602);
    // Removing an instance without a row succeeds; absence is not an error here.
    EXPECT_FALSE(storage.remove_instance(99));
}

TEST_F(InstanceStorageTest, TimesWithoutATimeKeyAreRefused) {
    // Neither NaN nor 1e300 scaled by 10000 fits a 64-bit integer, and -1.0 is negative. Reading
    // and writing both answer 400, unlike the not-found result for a valid time without a key.
    for (const double time : {-1.0, std::nan(""), 1e300}) {
        EXPECT_EQ(storage.set_time_key(7, "vision", time).code(), 400) << time;
        EXPECT_EQ(storage.get_time_key_profile(7, time).error().code(), 400) << time;
    }
    EXPECT_EQ(query("SELECT COUNT(*) FROM time_keys"), (SqlRows{{"0"}}));
}

TEST_F(InstanceStorageTest, ReplacementIsAllOrNothing) {
    ASSERT_FALSE(storage.set_instance_profile(7, "vision"));
    ASSERT_FALSE(storage.set_time_key(7, "vision", 1.0));
    SqliteProbe probe(db_path(dir));
    // Replacing a record deletes the old row and then inserts the new one. ABORT undoes the failed
    // INSERT but leaves the earlier DELETE in the open transaction, so the old row survives only
    // if the storage rolls the transaction back.
    probe.execute("CREATE TRIGGER refuse_instance BEFORE INSERT ON instance BEGIN SELECT RAISE(ABORT, 'refused'); END");
    probe.execute("CREATE TRIGGER refuse_key BEFORE INSERT ON time_keys BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_EQ(storage.set_instance_profile(7, "portra").code(), 400);
    EXPECT_EQ(storage.set_time_key(7, "portra", 1.0).code(), 400);
    EXPECT_EQ(storage.get_instance_profile(7)->id, "vision");
    EXPECT_EQ(storage.get_time_key_profile(7, 1.0)->id, "vision");
}

TEST_F(InstanceStorageTest, NewerProfilesAreThoseWrittenAfterTheInstanceRecords) {
    EXPECT_FALSE(storage.has_newer_profiles(7));  // no instance row
    ASSERT_FALSE(storage.set_instance_profile(7, "vision"));
    ASSERT_FALSE(storage.set_time_key(7, "vision", 1.0));
    SqliteProbe probe(db_path(dir));
    // Equal stamps in the three tables stand for records written in the same second as the
    // profiles. The comparison is strict, so 100 against 100 is not newer, while 100 against 99
    // is, and one older record in either table is enough.
    probe.execute("UPDATE profiles SET updated_at = 100");
    probe.execute("UPDATE instance SET updated_at = 100");
    probe.execute("UPDATE time_keys SET updated_at = 100");
    EXPECT_FALSE(storage.has_newer_profiles(7));  // within the same second
    probe.execute("UPDATE time_keys SET updated_at = 99");
    EXPECT_TRUE(storage.has_newer_profiles(7));
    probe.execute("UPDATE instance SET updated_at = 99");
    probe.execute("UPDATE time_keys SET updated_at = 100");
    EXPECT_TRUE(storage.has_newer_profiles(7));
    EXPECT_EQ(storage.get_last_update_time(), 100);

    // Stamps are whole seconds, so a touch within the current second may equal this value; that is
    // why the checks use at-least.
    const auto before = std::time(nullptr);
    ASSERT_FALSE(storage.touch_instance(7));
    EXPECT_GE(std::stoll(query("SELECT MIN(updated_at) FROM instance")[0][0]), before);
    EXPECT_GE(std::stoll(query("SELECT MIN(updated_at) FROM time_keys")[0][0]), before);
    EXPECT_FALSE(storage.has_newer_profiles(7));

    testing::TempDir empty;
    ProfileStorage none(empty.path().string(), false);
    // Without stored profiles the answer is no earlier than the present, rather than 0 or an
    // error.
    EXPECT_GE(none.get_last_update_time(), before);
}

TEST_F(InstanceStorageTest, StatementsBindEveryValueInTheDeclaredOrder) {
    ASSERT_FALSE(storage.set_instance_profile(7, "vision"));
    ASSERT_FALSE(storage.set_time_key(7, "vision", 1.0));
    std::vector<std::string> seen;
    {
        sql::ObserveStatements observe(
            [&](const std::string& text, const std::string& expanded) { seen.push_back(text + " | " + expanded); });
        storage.set_instance_profile(7, "portra");
        storage.set_time_key(7, "portra", 1.0);
        storage.touch_instance(7);
        storage.has_newer_profiles(7);
        storage.remove_instance(7);
        storage.remove_time_keys(7);
    }
    const std::string instance =
        R"(SELECT "instance"."index", "instance"."instance_id", "instance"."updated_at", "instance"."hash" FROM "instance" )";
    const std::string keys =
        R"(SELECT "time_keys"."index", "time_keys"."instance_id", "time_keys"."updated_at", "time_keys"."hash", "time_keys"."time" FROM "time_keys" )";
    // Touching reads the rows and updates them, time keys ahead of the instance, in one
    // transaction. The check for newer profiles reads the three tables newest first with a LIMIT
    // and opens no transaction.
    const std::vector<std::string> expected_texts{
        "BEGIN IMMEDIATE",
        instance + R"(WHERE ("instance"."instance_id" = ?))",
        R"(DELETE FROM "instance" WHERE "index" = ?)",
        R"(INSERT INTO "instance" ("instance_id", "updated_at", "hash") VALUES (?, ?, ?))",
        "COMMIT",
        "BEGIN IMMEDIATE",
        keys + R"(WHERE (("time_keys"."instance_id" = ?) AND ("time_keys"."time" = ?)))",
        R"(DELETE FROM "time_keys" WHERE "index" = ?)",
        R"(INSERT INTO "time_keys" ("instance_id", "updated_at", "hash", "time") VALUES (?, ?, ?, ?))",
        "COMMIT",
        "BEGIN IMMEDIATE",
        keys + R"(WHERE ("time_keys"."instance_id" = ?))",
        R"(UPDATE "time_keys" SET "instance_id" = ?, "updated_at" = ?, "hash" = ?, "time" = ? WHERE "index" = ?)",
        instance + R"(WHERE ("instance"."instance_id" = ?))",
        R"(UPDATE "instance" SET "instance_id" = ?, "updated_at" = ?, "hash" = ? WHERE "index" = ?)",
        "COMMIT",
        R"(SELECT "profiles"."index", "profiles"."ordered_index", "profiles"."updated_at", "profiles"."id", "profiles"."caption", "profiles"."hash", "profiles"."revision", "profiles"."is_actual", "profiles"."data", "profiles"."db_version", "profiles"."is_published", "profiles"."is_video_enabled", "profiles"."is_photo_enabled", "profiles"."color_type", "profiles"."film_type" FROM "profiles" ORDER BY "profiles"."updated_at" DESC LIMIT ?)",
        instance + R"(WHERE ("instance"."instance_id" = ?) ORDER BY "instance"."updated_at" DESC LIMIT ?)",
        keys + R"(WHERE ("time_keys"."instance_id" = ?) ORDER BY "time_keys"."updated_at" DESC LIMIT ?)",
        "BEGIN IMMEDIATE",
        R"(DELETE FROM "instance" WHERE ("instance"."instance_id" = ?))",
        "COMMIT",
        "BEGIN IMMEDIATE",
        R"(DELETE FROM "time_keys" WHERE ("time_keys"."instance_id" = ?))",
        "COMMIT",
    };
    std::vector<std::string> texts;
    for (const auto& line : seen) texts.push_back(line.substr(0, line.find(" | ")));
    EXPECT_EQ(texts, expected_texts);
    EXPECT_NE(seen[6].find(R"(("time_keys"."instance_id" = 7) AND ("time_keys"."time" = 10000))"), std::string::npos);
}

}  // namespace
}  // namespace velotone::platform::film
