/*
 * Tests the profile catalogue database: its schema, the statements sent to it, look-ups, the
 * listing, writes, and the refresh that runs when a writable storage is opened. Many cases store
 * stocks through the storage, then change the database or the profile files from outside it, and
 * open the container again to see what the refresh makes of them. The order therefore matters:
 * files and rows are prepared before the opening under test. A read-only storage skips the
 * refresh. Results are checked through the storage and in the stored rows, since a row can exist
 * without being listed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/error.h"
#include "base/string_hash.h"
#include "fixtures.h"
#include "sql/connection.h"

namespace velotone::platform::film {
namespace {

using namespace fixtures;
using testing::SqliteProbe;
using testing::SqlRows;
using Strings = std::vector<std::string>;

class FilmStorageTest : public ::testing::Test {
protected:
    // The order of these two members matters: the container path is read from the folder by a
    // default initialiser, and those run in declaration order.
    testing::TempDir dir;
    std::string container = dir.path().string();

    // A writable storage with the items stored and their files in place.
    std::unique_ptr<ProfileStorage> filled(std::initializer_list<Profile> items) {
        // The stocks are stored in the order given, so a later, higher revision of the same id
        // replaces an earlier one. The file is written as well, which keeps the stock present for
        // a refresh at a later opening.
        auto storage = std::make_unique<ProfileStorage>(container, false);
        for (const Profile& stored : items) {
            write_profile_file(dir, stored.id);
            EXPECT_FALSE(storage->update_profile(stored, false));
        }
        return storage;
    }
    SqlRows rows(const std::string& columns) {
        SqliteProbe probe(db_path(dir));
        return probe.query("SELECT " + columns + " FROM profiles ORDER BY \"index\"");
    }
};

TEST_F(FilmStorageTest, FreshFilesHaveExactlyTheCatalogueSchemaAndASecondOpenChangesNothing) {
    ProfileStorage film(container, false);
    print::ProfileStorage print(container, false);
    EXPECT_EQ(print.db_path(), container + "/print_profiles_1_4.db");
    // Both kinds create the same schema in files of their own. SQLite makes the autoindex entries
    // itself for the UNIQUE constraints, so they carry no SQL text. The unique index on id and
    // revision keeps a stock from having one revision twice, while different revisions may stand
    // side by side.
    const SqlRows expected{
        {"table", "instance",
         R"(CREATE TABLE "instance" ("index" INTEGER UNIQUE PRIMARY KEY NOT NULL, "instance_id" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, "hash" INTEGER NOT NULL))"},
        {"index", "sqlite_autoindex_instance_1", ""},
        {"table", "time_keys",
         R"(CREATE TABLE "time_keys" ("index" INTEGER UNIQUE PRIMARY KEY NOT NULL, "instance_id" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, "hash" INTEGER NOT NULL, "time" INTEGER NOT NULL))"},
        {"index", "sqlite_autoindex_time_keys_1", ""},
        {"table", "profiles",
         R"(CREATE TABLE "profiles" ("index" INTEGER UNIQUE PRIMARY KEY NOT NULL, "ordered_index" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, "id" TEXT NOT NULL, "caption" TEXT NOT NULL, "hash" INTEGER NOT NULL, "revision" INTEGER NOT NULL, "is_actual" INTEGER DEFAULT (1) NOT NULL, "data" BLOB NOT NULL, "db_version" INTEGER DEFAULT (0) NOT NULL, "is_published" INTEGER DEFAULT (0) NOT NULL, "is_video_enabled" INTEGER DEFAULT (1) NOT NULL, "is_photo_enabled" INTEGER DEFAULT (1) NOT NULL, "color_type" INTEGER DEFAULT (0) NOT NULL, "film_type" INTEGER DEFAULT (0) NOT NULL))"},
        {"index", "sqlite_autoindex_profiles_1", ""},
        {"index", "idx_instance_hash", R"(CREATE INDEX "idx_instance_hash" ON "instance" ("hash"))"},
        {"index", "idx_instance", R"(CREATE INDEX "idx_instance" ON "instance" ("index"))"},
        {"index", "idx_time_keys_time", R"(CREATE INDEX "idx_time_keys_time" ON "time_keys" ("instance_id", "time"))"},
        {"index", "idx_profiles_actual",
         R"(CREATE INDEX "idx_profiles_actual" ON "profiles" ("hash", "is_actual", "db_version"))"},
        {"index", "idx_profiles_table_db_version",
         R"(CREATE INDEX "idx_profiles_table_db_version" ON "profiles" ("db_version"))"},
        {"index", "idx_profiles_table_hash", R"(CREATE INDEX "idx_profiles_table_hash" ON "profiles" ("hash"))"},
        {"index", "idx_profiles_table_ordered_index",
         R"(CREATE INDEX "idx_profiles_table_ordered_index" ON "profiles" ("ordered_index"))"},
        {"index", "idx_profiles_table_id",
         R"(CREATE UNIQUE INDEX "idx_profiles_table_id" ON "profiles" ("id", "revision"))"},
    };
    for (const std::string& path : {db_path(dir), print.db_path()}) {
        SqliteProbe probe(path);
        EXPECT_EQ(probe.schema(), expected) << path;
    }
    write_profile_file(dir, "kept");
    ASSERT_FALSE(film.update_profile(item("kept"), false));
    const SqlRows before = rows("*");
    ProfileStorage again(container + "/", false);  // another registry path: synchronises again
    SqliteProbe probe(db_path(dir));
    EXPECT_EQ(probe.schema(), expected);
    EXPECT_EQ(rows("*"), before);
}

TEST_F(FilmStorageTest, StatementsBindEveryValueInTheDeclaredOrder) {
    auto storage = filled({item("dust", 2)});
    std::vector<std::pair<std::string, std::string>> seen;
    {
        sql::ObserveStatements observe(
            [&](const std::string& text, const std::string& expanded) { seen.emplace_back(text, expanded); });
        storage->get_profile_ids(-1);
        EXPECT_TRUE(storage->get_profile("dust", -1));
        storage->get_ordered_index("dust");
        storage->get_profile_by_ordered_index(0, -1);
        EXPECT_FALSE(storage->update_profile(item("dust", 3), false));
    }
    const std::string select =
        R"(SELECT "profiles"."index", "profiles"."ordered_index", "profiles"."updated_at", "profiles"."id", "profiles"."caption", "profiles"."hash", "profiles"."revision", "profiles"."is_actual", "profiles"."data", "profiles"."db_version", "profiles"."is_published", "profiles"."is_video_enabled", "profiles"."is_photo_enabled", "profiles"."color_type", "profiles"."film_type" FROM "profiles" )";
    const std::string listing =
        select +
        R"(WHERE (((("profiles"."is_actual" = ?) AND ("profiles"."db_version" >= ?)) AND ("profiles"."is_video_enabled" = ?)) AND (("profiles"."is_published" = ?) OR ?)) ORDER BY "profiles"."id" ASC, "profiles"."revision" DESC)";
    // The last six belong to the one write: find the stored revision, delete rows of equal or
    // lower revision, insert, then read the listing again to number it, with COMMIT at the end.
    // Other connections therefore see no state in which the stock is absent. The closing "OR ?" of
    // the listing lets unpublished stocks in and is bound as 0 here.
    const Strings expected{
        listing,
        select +
            R"(WHERE ((("profiles"."hash" = ?) AND ("profiles"."is_actual" = ?)) AND ("profiles"."db_version" >= ?)) ORDER BY "profiles"."revision" DESC)",
        select + R"(WHERE (("profiles"."hash" = ?) AND ("profiles"."is_actual" = ?)))",
        select +
            R"(WHERE ((("profiles"."ordered_index" = ?) AND ("profiles"."is_actual" = ?)) AND ("profiles"."db_version" >= ?)) ORDER BY "profiles"."revision" DESC)",
        "BEGIN IMMEDIATE",
        select +
            R"(WHERE (("profiles"."hash" = ?) AND ("profiles"."is_actual" = ?)) ORDER BY "profiles"."revision" DESC)",
        R"(DELETE FROM "profiles" WHERE (("profiles"."id" = ?) AND ("profiles"."revision" <= ?)))",
        R"(INSERT INTO "profiles" ("ordered_index", "updated_at", "id", "caption", "hash", "revision", "is_actual", "data", "db_version", "is_published", "is_video_enabled", "is_photo_enabled", "color_type", "film_type") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))",
        listing,
        "COMMIT",
    };
    Strings texts;
    for (const auto& [text, expanded] : seen) texts.push_back(text);
    EXPECT_EQ(texts, expected);
    // SQLite integers are signed 64-bit, so the hash is stored and bound in that form; a hash with
    // its top bit set shows up negative in the expanded text.
    const std::string key = std::to_string(int64_t(string_hash("dust")));
    EXPECT_NE(
        seen[0].second.find(
            R"(= 1) AND ("profiles"."db_version" >= -1)) AND ("profiles"."is_video_enabled" = 1)) AND (("profiles"."is_published" = 1) OR 0)))"),
        std::string::npos);
    EXPECT_NE(seen[1].second.find("\"profiles\".\"hash\" = " + key +
                                  ") AND (\"profiles\".\"is_actual\" = 1)) AND (\"profiles\".\"db_version\" >= -1)"),
              std::string::npos);
    EXPECT_NE(seen[6].second.find(R"(("profiles"."id" = 'dust') AND ("profiles"."revision" <= 3))"), std::string::npos);
}

TEST_F(FilmStorageTest, LookUpsReturnTheHighestActualRevision) {
    auto storage = filled({item("vision", 3), item("vision", 5)});
    // Writing revision 5 replaced revision 3: only equal and lower ones go.
    EXPECT_EQ(rows("revision"), (SqlRows{{"5"}}));
    SqliteProbe probe(db_path(dir));
    probe.execute("UPDATE profiles SET revision = 3, id = id WHERE revision = 5");
    ASSERT_FALSE(storage->update_profile(item("vision", 5), false));
    EXPECT_EQ(rows("revision"), (SqlRows{{"5"}}));

    // A second row of the same id, with revision 4 and generation 1000, is actual by the column's
    // default. With a minimum of -1 the look-up picks 5 over 4; with 1300 both rows fall below the
    // minimum and nothing is found.
    probe.execute(
        "INSERT INTO profiles (ordered_index, updated_at, id, caption, hash, revision, data, db_version) "
        "SELECT 0, 0, id, caption, hash, 4, data, 1000 FROM profiles");
    EXPECT_EQ(storage->get_profile("vision", -1)->revision, 5);
    EXPECT_EQ(storage->get_profile("vision", 1300).error().message(), "Film profile has not been found...");
    EXPECT_EQ(storage->get_profile("other", -1).error().code(), 602);
}

// Two actual rows of one id (a revision the fetcher stored beside the one
// this storage wrote): the stock is listed once, with its newest caption,
// and both rows take its place in the listing.
TEST_F(FilmStorageTest, AnItemOfTwoActualRowsIsListedOnce) {
    auto storage = filled({item("a"), item("vision", 3)});
    Profile newest = item("vision", 5);
    newest.caption = "newest caption";
    const ProfileRow row = make_row(newest);
    SqliteProbe probe(db_path(dir));
    // Listing number 9 is far from the row's real place, so the renumbering below becomes visible.
    // The copied blob still describes revision 3, which is why the next statement swaps in the one
    // made from the new profile.
    probe.execute(
        "INSERT INTO profiles (ordered_index, updated_at, id, caption, hash, revision, data, db_version, "
        "is_published) SELECT 9, 0, id, 'newest caption', hash, 5, data, 1200, 1 FROM profiles "
        "WHERE id = 'vision'");
    probe.set_blob("profiles", "data", row.data, "revision = 5");

    const ProfileStorage reader(container);
    EXPECT_EQ(reader.get_profile_ids(-1), (Strings{"a", "vision"}));
    EXPECT_EQ(reader.get_profile_captions(),
              (std::vector<std::pair<std::string, std::string>>{{"a", "caption a"}, {"vision", "newest caption"}}));

    write_profile_file(dir, "b");
    // Writing b numbers the listing again: a is 0, b is 1 and vision is 2. Both vision rows get
    // the 2, so the 9 is gone, and the look-up by number settles on revision 5 as the higher.
    ASSERT_FALSE(storage->update_profile(item("b"), false));
    EXPECT_EQ(rows("id, revision, ordered_index"),
              (SqlRows{{"a", "1", "0"}, {"vision", "3", "2"}, {"vision", "5", "2"}, {"b", "1", "1"}}));
    EXPECT_EQ(storage->get_ordered_index("vision"), 2);
    EXPECT_EQ(storage->get_profile_by_ordered_index(2, -1)->caption, "newest caption");
}

// A `profiles` table of an older layout without the listing number (NOT
// NULL, no default): the table is re-created with every row, which the
// refresh numbers.
TEST_F(FilmStorageTest, AnOlderLayoutWithoutTheListingNumberKeepsItsStocksListed) {
    // The file is in place before the opening below, or the refresh would mark the stock as gone
    // and the listing would be empty.
    write_profile_file(dir, "vision");
    {
        SqliteProbe probe(db_path(dir));
        probe.execute(
            R"(CREATE TABLE profiles ("index" INTEGER UNIQUE PRIMARY KEY NOT NULL, updated_at INTEGER NOT NULL, id TEXT NOT NULL, caption TEXT NOT NULL, hash INTEGER NOT NULL, revision INTEGER NOT NULL, is_actual INTEGER DEFAULT (1) NOT NULL, data BLOB NOT NULL, db_version INTEGER DEFAULT (0) NOT NULL, is_published INTEGER DEFAULT (0) NOT NULL, is_video_enabled INTEGER DEFAULT (1) NOT NULL, is_photo_enabled INTEGER DEFAULT (1) NOT NULL, color_type INTEGER DEFAULT (0) NOT NULL, film_type INTEGER DEFAULT (0) NOT NULL))");
        const ProfileRow row = make_row(item("vision"));
        // The x'00' merely fills the NOT NULL data column until set_blob stores the real bytes.
        // The row carries primary key 4, so a copy that gave out new keys would be noticed.
        probe.execute("INSERT INTO profiles VALUES (4, 0, 'vision', 'caption vision', " +
                      std::to_string(int64_t(row.hash)) + ", 1, 1, x'00', 1200, 1, 1, 1, 0, 0)");
        probe.set_blob("profiles", "data", row.data, "id = 'vision'");
    }
    ProfileStorage storage(container, false);
    EXPECT_EQ(storage.get_profile_ids(-1), Strings{"vision"});
    EXPECT_EQ(rows("\"index\", id, ordered_index"), (SqlRows{{"4", "vision", "0"}}));
    // SQLite cannot add a NOT NULL column without a default to a table that has rows, hence the
    // new table; the old rows stay behind in profiles_backup.
    EXPECT_EQ(SqliteProbe(db_path(dir)).query("SELECT id FROM profiles_backup"), (SqlRows{{"vision"}}));
}

// A stock whose file path leaves the container's profile folders is refused
// by name; paths inside them are taken as written.
TEST_F(FilmStorageTest, AnItemWhoseFileLiesOutsideTheProfileFoldersIsRefused) {
    // The path is judged as written: back-in would resolve to the film folder yet is refused for
    // its "..", while "." and doubled slashes are accepted. like-a-folder begins with the text
    // "/LUTs/film" but lies in another folder, so a bare prefix match would let it in. The
    // folder's own path is refused too.
    const struct {
        const char* id;
        const char* path;
        bool inside;
    } cases[] = {
        {"up-and-out", "/../../etc/passwd", false},
        {"out-of-the-folder", "/LUTs/film/../../preferences.json", false},
        {"back-in", "/LUTs/../LUTs/film/a.mlut", false},
        {"container", "/preferences.json", false},
        {"folder-itself", "/LUTs/film", false},
        {"like-a-folder", "/LUTs/filmy/a.mlut", false},
        {"film", "/LUTs/film/a.mlut", true},
        {"print", "/LUTs/print/./p.mlut", true},
        {"doubled", "//LUTs//camera/c.clut", true},
    };
    ProfileStorage storage(container, false);
    for (const auto& c : cases) {
        Profile stock = item(c.id);
        stock.local_path = c.path;
        // Storing does not refuse the path; the refusal comes at the look-up. The test writes none
        // of these files, and the inside ones are still found, so the look-up does not depend on
        // the file being there.
        ASSERT_FALSE(storage.update_profile(stock, false)) << c.id;
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const auto found = storage.get_profile(c.id, -1);
        EXPECT_EQ(bool(found), c.inside);
        if (c.inside) continue;
        EXPECT_EQ(found.error().code(), 400);
        EXPECT_EQ(found.error().message(), std::string("Catalogue item ") + c.id + ": its profile file " + c.path +
                                               " lies outside the container's profile folders");
    }
}

TEST_F(FilmStorageTest, UpdateWritesOnlyWhatIsNotCurrent) {
    struct Case {
        const char* name;
        int32_t stored_db_version;
        bool write_published;
        int32_t write_revision;
        bool force;
        bool written;
    };
    // Revision 5 is stored in each case. At an equal revision a write goes through when it is
    // forced or when the generation or publication differs; generation 1200 counts as current, so
    // a stored 1000 is replaced. Revision 6 goes through as the higher one, and revision 4 is
    // dropped without an error.
    const Case cases[] = {
        {"same revision, generation and publication", 1200, true, 5, false, false},
        {"same, forced", 1200, true, 5, true, true},
        {"older stored generation", 1000, true, 5, false, true},
        {"other publication", 1200, false, 5, false, true},
        {"lower revision", 1200, true, 4, false, false},
        {"higher revision", 1200, true, 6, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir fresh;
        ProfileStorage storage(fresh.path().string(), false);
        ASSERT_FALSE(storage.update_profile(item("vision", 5), false));
        SqliteProbe probe(db_path(fresh));
        // Stamp 1 marks the stored row. A row that is written again gets the present time, so a
        // different stamp proves that a write took place.
        probe.execute("UPDATE profiles SET db_version = " + std::to_string(c.stored_db_version) + ", updated_at = 1");
        ASSERT_FALSE(storage.update_profile(item("vision", c.write_revision, c.write_published), c.force));
        const SqlRows after = probe.query("SELECT revision, updated_at FROM profiles ORDER BY revision");
        if (c.written)
            EXPECT_NE(after.back()[1], "1");
        else
            EXPECT_EQ(after, (SqlRows{{"5", "1"}}));
    }
}

TEST_F(FilmStorageTest, RevisionsAreStoredInFull) {
    // 70000 needs more than 16 bits; cut to 16 it would be 70000 - 65536 = 4464. The stamp of 1
    // that survives the second write shows that the comparison, too, uses the full number and sees
    // an equal revision.
    auto storage = filled({item("vision", 70000)});
    EXPECT_EQ(rows("revision"), (SqlRows{{"70000"}}));
    SqliteProbe probe(db_path(dir));
    probe.execute("UPDATE profiles SET updated_at = 1");
    ASSERT_FALSE(storage->update_profile(item("vision", 70000), false));
    EXPECT_EQ(rows("revision, updated_at"), (SqlRows{{"70000", "1"}}));
    EXPECT_EQ(storage->get_profile("vision", -1)->revision, 70000);
}

TEST_F(FilmStorageTest, ListingReadsTheTestModeAtEveryCall) {
    Profile photo = item("photo");
    // Switched off for video, the stock stays out of the listing, even in test mode, but a look-up
    // by id still finds it.
    photo.is_video_enabled = false;
    auto storage = filled({item("b"), item("a"), item("draft", 1, false), photo, item("B")});
    // Ids sort by byte value, so capital B (66) comes before a (97) and b (98).
    EXPECT_EQ(storage->get_profile_ids(-1), (Strings{"B", "a", "b"}));
    // The argument does not narrow this listing: 5000 gives the same ids as -1, although a look-up
    // with a minimum above the stored generation finds nothing.
    EXPECT_EQ(storage->get_profile_ids(5000), storage->get_profile_ids(-1));
    {
        // While the variable is set, the unpublished draft is listed. The same storage object sees
        // the change, so the mode is not remembered from its opening.
        testing::ScopedEnvironment test_mode("VELOTONE_TEST_MODE_PROFILES", "");
        EXPECT_EQ(storage->get_profile_ids(-1), (Strings{"B", "a", "b", "draft"}));
    }
    EXPECT_EQ(storage->get_profile_captions().front(), (std::pair<std::string, std::string>{"B", "caption B"}));
    // The listing is numbered in its order.
    EXPECT_EQ(storage->get_ordered_index("a"), 1);
    EXPECT_EQ(storage->get_profile_by_ordered_index(2, -1)->id, "b");
    EXPECT_EQ(storage->get_ordered_index("missing"), -1);
    EXPECT_TRUE(storage->get_profile("photo", -1));
}

TEST_F(FilmStorageTest, KeysWithTheTopBitSetAndDataRoundTrip) {
    Profile stored = item("dust", 2);
    // The largest 64-bit value and a fraction with no exact binary form reveal a loss that small
    // round numbers would hide. Comparing the JSON of both profiles covers the fields that to_json
    // writes.
    stored.file_size = UINT64_MAX;
    stored.expand_impact = 0.3f;
    auto storage = filled({stored});
    EXPECT_EQ(rows("hash"), (SqlRows{{std::to_string(int64_t(string_hash("dust")))}}));
    const auto back = storage->get_profile_by_hash(string_hash("dust"), -1);
    ASSERT_TRUE(back);
    nlohmann::json a, b;
    back->to_json(a);
    stored.to_json(b);
    EXPECT_EQ(a, b);
    std::string hex;
    // The column must hold the very bytes that make_row produces, not merely data that decodes to
    // the same profile. SQL hex() writes capitals, hence %02X.
    for (const uint8_t byte : make_row(stored).data) hex += string_format("%02X", byte);
    EXPECT_EQ(rows("hex(data)"), (SqlRows{{hex}}));
}

TEST_F(FilmStorageTest, RefreshMarksItemsWhoseFileIsGone) {
    { auto storage = filled({item("gone"), item("here")}); }
    // The writer was closed at the end of its block above. Removing the file leaves the row as it
    // is until a writable opening runs the refresh.
    std::filesystem::remove(dir.file("LUTs/film/gone.mlut"));
    ProfileStorage storage(container, false);
    EXPECT_EQ(rows("id, is_actual"), (SqlRows{{"gone", "0"}, {"here", "1"}}));
    EXPECT_EQ(storage.get_profile("gone", -1).error().code(), 602);
    EXPECT_EQ(storage.get_profile_ids(-1), Strings{"here"});
    write_profile_file(dir, "gone");
    // Bringing the file back does not bring the stock back: with no actual row left for the id,
    // the refresh leaves the cleared flag as it is.
    ProfileStorage again(container, false);
    EXPECT_EQ(rows("id, is_actual"), (SqlRows{{"gone", "0"}, {"here", "1"}}));
}

TEST_F(FilmStorageTest, RefreshGivesEveryRowOfAnItemTheFlagOfItsNewestActualRevision) {
    { auto storage = filled({item("vision", 5)}); }
    SqliteProbe probe(db_path(dir));
    // Revision 3 is added with its flag cleared. Revision 5 is actual and has its file, so the
    // refresh raises the flag of 3 as well; once the file is gone, both rows drop to 0 together.
    probe.execute(
        "INSERT INTO profiles (ordered_index, updated_at, id, caption, hash, revision, is_actual, data, db_version) "
        "SELECT 0, 0, id, caption, hash, 3, 0, data, 1200 FROM profiles");
    { ProfileStorage storage(container, false); }
    EXPECT_EQ(rows("revision, is_actual"), (SqlRows{{"5", "1"}, {"3", "1"}}));
    std::filesystem::remove(dir.file("LUTs/film/vision.mlut"));
    { ProfileStorage storage(container, false); }
    EXPECT_EQ(rows("revision, is_actual"), (SqlRows{{"5", "0"}, {"3", "0"}}));
}

TEST_F(FilmStorageTest, RefreshReadsUnknownExpandAttributesFromTheProfileFile) {
    Profile unknown = item("vision", 5);
    // A mode of -1 means that the attributes are not known yet. The stocks are stored while no
    // profile file exists, so the mode 3 and impact 0.5 found later come from the refresh reading
    // the file.
    unknown.expand_mode = -1;
    Profile bare = item("bare", 1);
    bare.expand_mode = -1;
    {
        ProfileStorage storage(container, false);
        ASSERT_FALSE(storage.update_profile(unknown, false));
        ASSERT_FALSE(storage.update_profile(bare, false));
    }
    write_profile_file(dir, "vision", "3", "0.5");
    write_profile_file(dir, "bare");
    ProfileStorage storage(container, false);
    const auto vision = storage.get_profile("vision", -1);
    ASSERT_TRUE(vision);
    EXPECT_EQ(vision->expand_mode, 3);
    EXPECT_FLOAT_EQ(vision->expand_impact, 0.5f);
    // The file of bare has no expand attributes, so the stock settles on mode 0 and impact 1.0.
    // With no -1 left, the next opening has nothing to look up and leaves the rows as they are.
    EXPECT_EQ(storage.get_profile("bare", -1)->expand_mode, 0);
    EXPECT_FLOAT_EQ(storage.get_profile("bare", -1)->expand_impact, 1.0f);
    EXPECT_EQ(rows("id, revision").size(), 2u);
    const SqlRows after = rows("*");
    { ProfileStorage again(container, false); }
    EXPECT_EQ(rows("*"), after);
}

TEST_F(FilmStorageTest, RefreshLeavesRowsAloneWhenTheLookUpFailsForAnotherReason) {
    { auto storage = filled({item("damaged"), item("fine")}); }
    std::filesystem::remove(dir.file("LUTs/film/fine.mlut"));
    SqliteProbe probe(db_path(dir));
    // The storage cannot decode this single byte as a profile, so the look-up fails with 400 and
    // not with 602. An unreadable row is no proof that its file is missing, so its flag stays at
    // 1, while fine, whose file is gone, drops to 0.
    probe.set_blob("profiles", "data", {0x81}, "id = 'damaged'");
    probe.execute("UPDATE profiles SET caption = 'kept as stored', updated_at = 7");
    const SqlRows before = rows("\"index\", id, caption, updated_at, revision, data, db_version, is_published");
    ProfileStorage storage(container, false);
    EXPECT_EQ(rows("id, is_actual"), (SqlRows{{"damaged", "1"}, {"fine", "0"}}));
    EXPECT_EQ(storage.get_profile("damaged", -1).error().code(), 400);
    // Only the presence and position columns are ever written by a refresh.
    EXPECT_EQ(rows("\"index\", id, caption, updated_at, revision, data, db_version, is_published"), before);
}

TEST_F(FilmStorageTest, FailureBetweenDeleteAndInsertLosesNothing) {
    auto storage = filled({item("vision", 3)});
    const SqlRows before = rows("*");
    SqliteProbe probe(db_path(dir));
    // The write deletes revision 3 before it inserts 4. The trigger stops it between the two, and
    // the transaction has to be rolled back for revision 3 to return with its columns unchanged.
    probe.execute("CREATE TRIGGER refuse BEFORE INSERT ON profiles BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const Error error = storage->update_profile(item("vision", 4), false);
    EXPECT_EQ(error.code(), 400);
    EXPECT_EQ(error.message(), "refused: constraint failed");
    EXPECT_EQ(rows("*"), before);
    EXPECT_EQ(storage->get_profile("vision", -1)->revision, 3);
}

TEST_F(FilmStorageTest, ReadOnlyStorageWritesNothing) {
    { auto storage = filled({item("gone")}); }
    std::filesystem::remove(dir.file("LUTs/film/gone.mlut"));
    const std::string before = testing::read_file(db_path(dir));
    ProfileStorage storage(container);
    EXPECT_TRUE(storage.read_only());
    EXPECT_EQ(storage.update_profile(item("x"), false).message(), "Profile db is read only");
    EXPECT_EQ(storage.update_profile_unlocked(item("x"), true).code(), 604);
    for (const Error& error : {storage.set_instance_profile(1, "gone"), storage.set_time_key(1, "gone", 1.0),
                               storage.remove_instance(1), storage.remove_time_keys(1), storage.touch_instance(1)})
        EXPECT_EQ(error.code(), 604);
    // No refresh ran at this opening, so the stock is still found although its file was removed.
    EXPECT_TRUE(storage.get_profile("gone", -1));
    EXPECT_EQ(testing::read_file(db_path(dir)), before);
}

// A file that is not there is an empty catalogue to a read-only storage of
// either kind, and is not made.
TEST_F(FilmStorageTest, ReadOnlyStorageOfAnAbsentFileIsAnEmptyCatalogue) {
    const ProfileStorage film(container, true);
    const print::ProfileStorage print(container, true);
    // The cast gives both pointers one type, which the braced list needs; a print storage converts
    // to the film type by inheritance.
    for (const ProfileStorage* storage : {&film, static_cast<const ProfileStorage*>(&print)}) {
        SCOPED_TRACE(storage->db_name());
        EXPECT_TRUE(storage->get_profile_ids(-1).empty());
        EXPECT_EQ(storage->get_profile("x", -1).error().code(), 602);
        EXPECT_EQ(storage->get_ordered_index("x"), -1);
        EXPECT_TRUE(storage->get_time_keys(1).empty());
        EXPECT_FALSE(std::filesystem::exists(storage->db_path()));
    }
}

// A row whose 32-bit column holds more (film_type 2^32, revision 3e9) is left
// out of the listing of either kind; the others are listed and numbered,
// writes go on, and the two rows stay as they were.
TEST_F(FilmStorageTest, ARowThatDoesNotFitIsLeftOutOfTheListing) {
    for (const bool print_kind : {false, true}) {
        SCOPED_TRACE(print_kind ? "print" : "film");
        testing::TempDir folder;
        const std::string place = folder.path().string();
        const auto open = [&](bool read_only) -> std::unique_ptr<ProfileStorage> {
            if (print_kind) return std::make_unique<print::ProfileStorage>(place, read_only);
            return std::make_unique<ProfileStorage>(place, "film_profiles_1_4.db", read_only);
        };
        {
            auto writer = open(false);
            for (const char* id : {"a", "b", "c", "d"}) {
                write_profile_file(folder, id);
                ASSERT_FALSE(writer->update_profile(item(id), false));
            }
        }
        SqliteProbe probe(open(true)->db_path());
        // Cut to 32 bits, 2^32 would read as 0 and look like an ordinary film type; 3000000000 is
        // above 2147483647 and would turn negative. Leaving such rows out avoids listing them with
        // wrong values. The listing number 7 set on c must survive the numbering below.
        probe.execute("UPDATE profiles SET film_type = 4294967296 WHERE id = 'b'");
        probe.execute("UPDATE profiles SET revision = 3000000000, ordered_index = 7 WHERE id = 'c'");
        const auto misfits = [&] {
            return probe.query(R"(SELECT * FROM profiles WHERE id IN ('b', 'c') ORDER BY id)");
        };
        const SqlRows stored_misfits = misfits();
        const SqlRows stored = probe.query(R"(SELECT * FROM profiles ORDER BY "index")");

        const auto reader = open(true);
        EXPECT_EQ(reader->get_profile_ids(-1), (Strings{"a", "d"}));
        EXPECT_EQ(reader->get_profile_captions(),
                  (std::vector<std::pair<std::string, std::string>>{{"a", "caption a"}, {"d", "caption d"}}));
        EXPECT_EQ(probe.query(R"(SELECT * FROM profiles ORDER BY "index")"), stored);

        // The refresh and a write number the listed rows around them.
        auto writer = open(false);
        // The opening numbers a and d as 0 and 1, passing over b and c, and the write then gives e
        // the 2.
        EXPECT_FALSE(writer->update_profile(item("e"), false));
        EXPECT_EQ(probe.query("SELECT id, ordered_index FROM profiles WHERE id NOT IN ('b', 'c') ORDER BY id"),
                  (SqlRows{{"a", "0"}, {"d", "1"}, {"e", "2"}}));
        EXPECT_EQ(misfits(), stored_misfits);
    }
}

TEST_F(FilmStorageTest, CorruptFileGivesErrorsNotCrashes) {
    // These bytes do not form an SQLite header, yet the constructor returns normally and the
    // trouble surfaces in the calls. Those that can carry an Error report it; those that return a
    // plain value answer with an empty list, -1 or false. The file itself is left as found.
    const std::string garbage(8192, '\x33');
    dir.write("film_profiles_1_4.db", garbage);
    ProfileStorage storage(container, false);
    EXPECT_TRUE(storage.get_profile_ids(-1).empty());
    EXPECT_EQ(storage.get_profile("x", -1).error().message(), "file is not a database: file is not a database");
    EXPECT_EQ(storage.update_profile(item("x"), false).code(), 400);
    EXPECT_EQ(storage.set_instance_profile(1, "x").code(), 400);
    EXPECT_EQ(storage.get_ordered_index("x"), -1);
    EXPECT_FALSE(storage.has_newer_profiles(1));
    EXPECT_EQ(testing::read_file(db_path(dir)), garbage);
}

TEST_F(FilmStorageTest, FileWithAMissingOrExtraColumnKeepsItsRows) {
    write_profile_file(dir, "vision");
    {
        SqliteProbe probe(db_path(dir));
        // This table lacks film_type and has fetcher_note in addition. film_type has a default, so
        // SQLite can add it to the existing table, unlike the listing number of the older layout.
        // The row keeps primary key 4 and its note, and film_type reads 0.
        probe.execute(
            R"(CREATE TABLE profiles ("index" INTEGER UNIQUE PRIMARY KEY NOT NULL, ordered_index INTEGER NOT NULL, updated_at INTEGER NOT NULL, id TEXT NOT NULL, caption TEXT NOT NULL, hash INTEGER NOT NULL, revision INTEGER NOT NULL, is_actual INTEGER DEFAULT (1) NOT NULL, data BLOB NOT NULL, db_version INTEGER DEFAULT (0) NOT NULL, is_published INTEGER DEFAULT (0) NOT NULL, is_video_enabled INTEGER DEFAULT (1) NOT NULL, is_photo_enabled INTEGER DEFAULT (1) NOT NULL, color_type INTEGER DEFAULT (0) NOT NULL, fetcher_note TEXT))");
        probe.execute(
            R"(CREATE TABLE instance ("index" INTEGER UNIQUE PRIMARY KEY NOT NULL, instance_id INTEGER NOT NULL, updated_at INTEGER NOT NULL, hash INTEGER NOT NULL, chosen_by TEXT))");
        probe.execute("INSERT INTO instance VALUES (1, 7, 0, 5, 'user')");
        const ProfileRow row = make_row(item("vision"));
        probe.execute("INSERT INTO profiles VALUES (4, 0, 0, 'vision', 'c', " + std::to_string(int64_t(row.hash)) +
                      ", 1, 1, x'00', 1200, 1, 1, 1, 0, 'note')");
        probe.set_blob("profiles", "data", row.data, "id = 'vision'");
    }
    ProfileStorage storage(container, false);
    EXPECT_TRUE(storage.get_profile("vision", -1));
    EXPECT_EQ(rows("\"index\", film_type, fetcher_note"), (SqlRows{{"4", "0", "note"}}));
    EXPECT_EQ(SqliteProbe(db_path(dir)).query("SELECT * FROM instance"), (SqlRows{{"1", "7", "0", "5", "user"}}));
}

TEST_F(FilmStorageTest, MissingContainerFolderLeavesAUsableStorage) {
    // SQLite creates a missing file but not a missing folder, so the database cannot be opened.
    // The constructor still returns, and look-ups and writes report 400, not the 602 that a
    // read-only storage gives for an absent file.
    ProfileStorage storage(dir.file("missing"), false);
    EXPECT_TRUE(storage.get_profile_ids(-1).empty());
    EXPECT_EQ(storage.get_profile("x", -1).error().code(), 400);
    EXPECT_EQ(storage.update_profile(item("x"), false).code(), 400);
    EXPECT_EQ(storage.get_ordered_index("x"), -1);
}

}  // namespace
}  // namespace velotone::platform::film
