/*
 * Runs ProfileStorage against SQLite files in a temporary folder and checks both what callers get
 * and what ends up on disk. Tests write through update_profile and import_catalogue, read back
 * through the getters, and inspect or damage the same file through a SqliteProbe, which bypasses
 * the storage. ObserveStatements records the SQL where its text and order matter. Much of the
 * checking is about publication: a write works out the flags of vendors, models and formats from
 * the stored profiles, and the listings filter on those flags.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/error.h"
#include "base/string_hash.h"
#include "camera/rows.h"
#include "fixtures.h"
#include "sql/connection.h"

namespace velotone::platform::camera {
namespace {

using namespace fixtures;
using testing::SqliteProbe;
using testing::SqlRows;
using Strings = std::vector<std::string>;

class CameraStorageTest : public ::testing::Test {
protected:
    // Must stay above container, whose initialiser reads it: members are initialised in the order
    // of their declaration.
    testing::TempDir dir;
    std::string container = dir.path().string();

    // A catalogue of three vendors: A with a published video profile, B with
    // an unpublished one, C with a published photo-only one.
    void fill(ProfileStorage& storage) {
        // Profiles go in before the catalogue, so the import has to work out the flags of its
        // vendors, models and formats from rows already stored. The writers return an Error that
        // is false on success. A failed ASSERT leaves only this helper, and the calling test goes
        // on.
        ASSERT_FALSE(storage.update_profile(profile("pA", "A", "a1", "fa", true)));
        ASSERT_FALSE(storage.update_profile(profile("pB", "B", "b1", "fb", false)));
        ASSERT_FALSE(storage.update_profile(profile("pC", "C", "c1", "fc", true, false)));
        ASSERT_FALSE(storage.import_catalogue(catalogue()));
    }
    static Catalogue catalogue() {
        Catalogue catalogue;
        // The names are picked so that their order differs from that of the ids and from an order
        // that ignores case: by bytes it is Beta, Zeta, alpha, which is C, A, B.
        catalogue.camera_vendors = {vendor("A", "Zeta"), vendor("B", "alpha"), vendor("C", "Beta")};
        catalogue.camera_models = {model("a1", "A"), model("b1", "B"), model("c1", "C")};
        catalogue.camera_formats = {format("fa", "A"), format("fb", "B"), format("fc", "C")};
        return catalogue;
    }
};

TEST_F(CameraStorageTest, FreshFileHasExactlyTheCatalogueSchemaAndASecondOpenChangesNothing) {
    ProfileStorage storage(container, false);
    SqliteProbe probe(db_path(dir));
    // Each row is type, name and SQL text, and the order of creation counts too: the tables first,
    // then the named indexes. SQLite makes an sqlite_autoindex entry by itself for each TEXT
    // primary key and keeps no SQL for it, hence the empty third field.
    const SqlRows expected{
        {"table", "profiles",
         R"(CREATE TABLE "profiles" ("id" TEXT PRIMARY KEY NOT NULL, "hash" INTEGER DEFAULT (0) NOT NULL, "caption" TEXT NOT NULL, "is_published" INTEGER DEFAULT (0) NOT NULL, "is_video_enabled" INTEGER DEFAULT (0) NOT NULL, "is_photo_enabled" INTEGER DEFAULT (0) NOT NULL, "db_version" INTEGER DEFAULT (0) NOT NULL, "updated_at" INTEGER DEFAULT (T) NOT NULL, "vendor_id" TEXT NOT NULL, "model_id" TEXT NOT NULL, "format_id" TEXT NOT NULL, "revision" INTEGER NOT NULL, "data" BLOB NOT NULL))"},
        {"index", "sqlite_autoindex_profiles_1", ""},
        {"table", "formats",
         R"(CREATE TABLE "formats" ("id" TEXT PRIMARY KEY NOT NULL, "name" TEXT NOT NULL, "vendor_id" TEXT NOT NULL, "is_published" INTEGER DEFAULT (0) NOT NULL, "updated_at" INTEGER DEFAULT (T) NOT NULL, "data" BLOB NOT NULL))"},
        {"index", "sqlite_autoindex_formats_1", ""},
        {"table", "models",
         R"(CREATE TABLE "models" ("id" TEXT PRIMARY KEY NOT NULL, "name" TEXT NOT NULL, "vendor_id" TEXT NOT NULL, "is_published" INTEGER DEFAULT (0) NOT NULL, "updated_at" INTEGER DEFAULT (T) NOT NULL, "data" BLOB NOT NULL))"},
        {"index", "sqlite_autoindex_models_1", ""},
        {"table", "vendors",
         R"(CREATE TABLE "vendors" ("id" TEXT PRIMARY KEY NOT NULL, "name" TEXT NOT NULL, "is_published" INTEGER DEFAULT (0) NOT NULL, "updated_at" INTEGER DEFAULT (T) NOT NULL, "data" BLOB NOT NULL))"},
        {"index", "sqlite_autoindex_vendors_1", ""},
        {"index", "idx_profiles_table_hash", R"(CREATE INDEX "idx_profiles_table_hash" ON "profiles" ("hash"))"},
        {"index", "idx_profile_caption", R"(CREATE INDEX "idx_profile_caption" ON "profiles" ("caption"))"},
        {"index", "idx_profile_id",
         R"(CREATE UNIQUE INDEX "idx_profile_id" ON "profiles" ("vendor_id", "model_id", "format_id"))"},
        {"index", "idx_format_vendor_id", R"(CREATE INDEX "idx_format_vendor_id" ON "formats" ("vendor_id"))"},
        {"index", "idx_format_name", R"(CREATE INDEX "idx_format_name" ON "formats" ("name"))"},
        {"index", "idx_model_vendor_id", R"(CREATE INDEX "idx_model_vendor_id" ON "models" ("vendor_id"))"},
        {"index", "idx_model_name", R"(CREATE INDEX "idx_model_name" ON "models" ("name"))"},
        {"index", "idx_vendor_name", R"(CREATE INDEX "idx_vendor_name" ON "vendors" ("name"))"},
    };
    EXPECT_EQ(probe.schema(), expected);

    // Taken before any data is written, so the comparison below covers both the writes and the
    // second open.
    const SqlRows stored = probe.query("SELECT sql FROM sqlite_master ORDER BY rowid");
    fill(storage);
    // The same folder spelled with a trailing separator is another path to
    // the registry, so this synchronises the file once more.
    ProfileStorage again(container + "/", false);
    EXPECT_EQ(probe.query("SELECT sql FROM sqlite_master ORDER BY rowid"), stored);
    EXPECT_EQ(ids(again.get_vendors()), Strings{"A"});
}

TEST_F(CameraStorageTest, StatementsBindEveryValueInTheDeclaredOrder) {
    ProfileStorage storage(container, false);
    // The vendor id holds both kinds of quote, so a value pasted into the SQL instead of bound
    // would break the statement or change its meaning.
    ASSERT_FALSE(storage.update_profile(profile("dust", "v'\"", "m", "f", true)));
    std::vector<std::pair<std::string, std::string>> seen;
    {
        // The observer is created after the profile is stored and ends with this block, so seen
        // holds the six reads and nothing of the write. The first string has the placeholders, the
        // second the bound values.
        sql::ObserveStatements observe(
            [&](const std::string& text, const std::string& expanded) { seen.emplace_back(text, expanded); });
        storage.get_vendors();
        storage.get_models("v'\"");
        // A minimum version of -1 lets every version from 0 up pass the db_version test.
        storage.get_profiles("v'\"", "m", -1);
        storage.get_profile_ids();
        EXPECT_TRUE(storage.get_profile("dust", -1));
        storage.get_profile_by_format("f", -1);
    }
    const std::string columns =
        R"(SELECT "profiles"."id", "profiles"."hash", "profiles"."caption", "profiles"."is_published", "profiles"."is_video_enabled", "profiles"."is_photo_enabled", "profiles"."db_version", "profiles"."updated_at", "profiles"."vendor_id", "profiles"."model_id", "profiles"."format_id", "profiles"."revision", "profiles"."data" FROM "profiles" )";
    // One statement per call, in call order. The listings of profiles and of their ids filter on
    // is_video_enabled, while the two look-ups do not, so a photo-only profile can be fetched but
    // is not listed. get_profile searches by hash rather than by id, so a row without a proper key
    // cannot be found that way.
    const Strings expected{
        R"(SELECT "vendors"."id", "vendors"."name", "vendors"."is_published", "vendors"."updated_at", "vendors"."data" FROM "vendors" WHERE (("vendors"."is_published" = ?) OR ?) ORDER BY "vendors"."name" ASC)",
        R"(SELECT "models"."id", "models"."name", "models"."vendor_id", "models"."is_published", "models"."updated_at", "models"."data" FROM "models" WHERE ((("models"."is_published" = ?) OR ?) AND ("models"."vendor_id" = ?)) ORDER BY "models"."name" ASC)",
        columns +
            R"(WHERE (((((("profiles"."is_published" = ?) OR ?) AND ("profiles"."vendor_id" = ?)) AND ("profiles"."model_id" = ?)) AND ("profiles"."is_video_enabled" = ?)) AND ("profiles"."db_version" >= ?)) ORDER BY "profiles"."caption" ASC)",
        columns +
            R"(WHERE ((("profiles"."is_published" = ?) OR ?) AND ("profiles"."is_video_enabled" = ?)) ORDER BY "profiles"."caption" ASC)",
        columns +
            R"(WHERE ((("profiles"."hash" = ?) AND (("profiles"."is_published" = ?) OR ?)) AND ("profiles"."db_version" >= ?)))",
        columns +
            R"(WHERE ((("profiles"."format_id" = ?) AND (("profiles"."is_published" = ?) OR ?)) AND ("profiles"."db_version" >= ?)))",
    };
    // Stops the test on a different count, since the loop would otherwise index past the end of
    // expected.
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].first, expected[i]);
    // Entry 2 is the get_profiles call. In the expanded text the single quote of the vendor id is
    // doubled and the double quote stays as it is, the form of an SQL literal.
    EXPECT_NE(
        seen[2].second.find(
            R"(("profiles"."vendor_id" = 'v''"')) AND ("profiles"."model_id" = 'm')) AND ("profiles"."is_video_enabled" = 1)) AND ("profiles"."db_version" >= -1))"),
        std::string::npos);
    // The key of "dust" has its top bit set and is bound with the same bits.
    const int64_t key = int64_t(string_hash("dust"));
    // Guards the premise of the check: with a key that fits in 63 bits, the conversion from
    // unsigned to signed would go untested.
    ASSERT_LT(key, 0);
    EXPECT_NE(seen[4].second.find("(\"profiles\".\"hash\" = " + std::to_string(key) +
                                  ") AND ((\"profiles\".\"is_published\" = 1) OR 0)"),
              std::string::npos);
}

TEST_F(CameraStorageTest, WritersIssueTheirStatementsInOneImmediateTransaction) {
    ProfileStorage storage(container, false);
    Strings seen;
    {
        sql::ObserveStatements observe([&](const std::string& text, const std::string&) { seen.push_back(text); });
        ASSERT_FALSE(storage.update_profile(profile("p", "v", "m", "f", true)));
    }
    // BEGIN IMMEDIATE takes the write lock at once, so no other writer can come between the
    // queries and the updates that rest on them. The DELETE clears profiles of the same vendor,
    // model and format; REPLACE alone would rely on the unique index for that. The vendor queries
    // ask for video profiles and the model queries do not, which is why a photo-only profile
    // publishes its model but neither its vendor nor its formats.
    const Strings expected{
        "BEGIN IMMEDIATE",
        R"(DELETE FROM "profiles" WHERE ((("profiles"."vendor_id" = ?) AND ("profiles"."model_id" = ?)) AND ("profiles"."format_id" = ?)))",
        R"(REPLACE INTO "profiles" ("id", "hash", "caption", "is_published", "is_video_enabled", "is_photo_enabled", "db_version", "updated_at", "vendor_id", "model_id", "format_id", "revision", "data") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))",
        R"(SELECT DISTINCT "profiles"."vendor_id" FROM "profiles" WHERE (((("profiles"."is_published" = ?) OR ?) AND ("profiles"."vendor_id" = ?)) AND ("profiles"."is_video_enabled" = ?)))",
        R"(SELECT DISTINCT "profiles"."vendor_id" FROM "profiles" WHERE (((("profiles"."is_published" = ?) OR ?) AND ("profiles"."vendor_id" = ?)) AND ("profiles"."is_video_enabled" = ?)))",
        R"(UPDATE "vendors" SET "is_published" = ? WHERE ("vendors"."id" = ?))",
        R"(UPDATE "formats" SET "is_published" = ? WHERE ("formats"."vendor_id" = ?))",
        R"(SELECT DISTINCT "profiles"."model_id" FROM "profiles" WHERE ((("profiles"."is_published" = ?) OR ?) AND ("profiles"."model_id" = ?)))",
        R"(SELECT DISTINCT "profiles"."model_id" FROM "profiles" WHERE ((("profiles"."is_published" = ?) OR ?) AND ("profiles"."model_id" = ?)))",
        R"(UPDATE "models" SET "is_published" = ? WHERE ("models"."id" = ?))",
        "COMMIT",
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(CameraStorageTest, PublicationFollowsTheProfiles) {
    ProfileStorage storage(container, false);
    fill(storage);
    EXPECT_EQ(ids(storage.get_vendors()), Strings{"A"});
    EXPECT_EQ(ids(storage.get_models("A")), Strings{"a1"});
    EXPECT_EQ(ids(storage.get_models("C")), Strings{"c1"});  // photo-only profiles publish models
    // The one profile of B is unpublished, so its model stays hidden although the catalogue has
    // it.
    EXPECT_TRUE(storage.get_models("B").empty());
    EXPECT_TRUE(storage.get_models("").empty());
    EXPECT_EQ(ids(storage.get_profiles("A", "a1", -1)), Strings{"pA"});
    // Profiles are written with db_version 1200, so a minimum of 1201 leaves pA out.
    EXPECT_TRUE(storage.get_profiles("A", "a1", 1201).empty());
    // The same profile pC that published model c1 is missing here, because this listing wants
    // video. The look-up by id below still finds it.
    EXPECT_TRUE(storage.get_profiles("C", "c1", -1).empty());
    EXPECT_EQ(storage.get_profile_ids(), Strings{"pA"});

    const auto photo_only = storage.get_profile("pC", -1);
    ASSERT_TRUE(photo_only);
    EXPECT_EQ(photo_only->caption, "caption pC");
    // An unpublished profile is reported as not found, the same as one that does not exist.
    EXPECT_EQ(storage.get_profile("pB", -1).error().code(), 602);
    EXPECT_EQ(storage.get_profile("pB", -1).error().message(), "Camera profile has not been found...");
    EXPECT_EQ(storage.get_profile_by_format("fa", -1)->id, "pA");
    EXPECT_EQ(storage.get_profile_by_format("none", -1).error().message(), "Canera profile has not been found...");

    SqliteProbe probe(db_path(dir));
    // The flag of a format follows the video profiles of its vendor: fa has pA, fb has just an
    // unpublished one, and fc has a photo-only one.
    EXPECT_EQ(probe.query("SELECT id, is_published FROM formats ORDER BY id"),
              (SqlRows{{"fa", "1"}, {"fb", "0"}, {"fc", "0"}}));
}

TEST_F(CameraStorageTest, TestModeListsUnpublishedRows) {
    {
        // The writing storage is gone before the read-only one opens the file, so the listing
        // below comes from what was stored.
        ProfileStorage storage(container, false);
        fill(storage);
    }
    testing::ScopedEnvironment test_mode("VELOTONE_TEST_MODE_PROFILES", "");
    ProfileStorage storage(container, true);
    EXPECT_TRUE(storage.test_mode());
    // Byte order: capitals sort before lower-case letters.
    EXPECT_EQ(ids(storage.get_vendors()), (Strings{"C", "A", "B"}));
    // Test mode lifts the publication filter but not the video filter: pB now appears, pC still
    // does not.
    EXPECT_EQ(storage.get_profile_ids(), (Strings{"pA", "pB"}));
    EXPECT_TRUE(storage.get_profile("pB", -1));
}

TEST_F(CameraStorageTest, ImportReplacesTheCatalogueAndKeepsProfiles) {
    ProfileStorage storage(container, false);
    fill(storage);
    // Shares vendor and format with pA but has another model, so it is stored beside pA and does
    // not replace it.
    ASSERT_FALSE(storage.update_profile(profile("pA2", "A", "a2", "fa", true)));
    Catalogue catalogue;
    // Two vendors with one id: the import succeeds and keeps the first.
    catalogue.camera_vendors = {vendor("A", "first"), vendor("A", "second")};
    catalogue.camera_models = {model("a1", "A")};
    // The format fb is listed, but its vendor B no longer is.
    catalogue.camera_formats = {format("fb", "B")};  // "fa" is gone
    ASSERT_FALSE(storage.import_catalogue(catalogue));

    SqliteProbe probe(db_path(dir));
    EXPECT_EQ(probe.query("SELECT id, name FROM vendors"), (SqlRows{{"A", "first"}}));
    // No profile row is deleted, but each loses its flag because part of what it refers to has
    // gone: pA lacks its format, pA2 its model and format, pB and pC their vendors.
    EXPECT_EQ(probe.query("SELECT id, is_published FROM profiles ORDER BY id"),
              (SqlRows{{"pA", "0"}, {"pA2", "0"}, {"pB", "0"}, {"pC", "0"}}));
    // Vendor A is stored, yet no published profile is left to make it visible.
    EXPECT_TRUE(storage.get_vendors().empty());
}

TEST_F(CameraStorageTest, ProfileOfTheSameVendorModelAndFormatReplacesTheStoredOne) {
    ProfileStorage storage(container, false);
    // The two ids differ, so the primary key does not clash; what makes the second write replace
    // the first is the equal vendor, model and format.
    ASSERT_FALSE(storage.update_profile(profile("old", "v", "m", "f", true)));
    ASSERT_FALSE(storage.update_profile(profile("new", "v", "m", "f", true)));
    SqliteProbe probe(db_path(dir));
    EXPECT_EQ(probe.query("SELECT id FROM profiles"), (SqlRows{{"new"}}));
}

// A file whose unique index on vendor, model and format could not be made
// (two rows of one format were there first) still keeps one profile per
// format once one is written.
TEST_F(CameraStorageTest, AProfileReplacesTheOnesOfItsFormatAlsoWithoutTheUniqueIndex) {
    ProfileStorage storage(container, false);
    ASSERT_FALSE(storage.update_profile(profile("first", "v", "m", "f", true)));
    // Shares vendor and model with the others but not the format, so it shows that the delete
    // reaches no further than it should.
    ASSERT_FALSE(storage.update_profile(profile("other format", "v", "m", "g", true)));
    SqliteProbe probe(db_path(dir));
    // With the index in place, the copy inserted next would be refused as a duplicate.
    probe.execute(R"(DROP INDEX "idx_profile_id")");
    probe.execute(
        "INSERT INTO profiles SELECT 'second', hash, caption, is_published, is_video_enabled, "
        "is_photo_enabled, db_version, updated_at, vendor_id, model_id, format_id, revision, data "
        "FROM profiles WHERE id = 'first'");
    // Has to remove two rows at once, first and second, and not merely the one it would collide
    // with.
    ASSERT_FALSE(storage.update_profile(profile("third", "v", "m", "f", true)));
    EXPECT_EQ(probe.query("SELECT id FROM profiles ORDER BY id"), (SqlRows{{"other format"}, {"third"}}));
}

// A profile whose file path leaves the container's profile folders is
// neither listed nor given, and the refusal names it.
TEST_F(CameraStorageTest, AProfileWhoseFileLiesOutsideTheProfileFoldersIsRefused) {
    ProfileStorage storage(container, false);
    Profile escaping = profile("escaping", "v", "m", "f", true);
    escaping.local_path = "/../../etc/passwd";
    // The write is accepted; the path is judged when the profile is read.
    ASSERT_FALSE(storage.update_profile(escaping));
    ASSERT_FALSE(storage.update_profile(profile("kept", "v", "m", "g", true)));
    // The listing leaves the profile out without an error, while the look-up by id below explains
    // why.
    EXPECT_EQ(ids(storage.get_profiles("v", "m", -1)), Strings{"kept"});
    const auto refused = storage.get_profile("escaping", -1);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code(), 400);
    EXPECT_EQ(refused.error().message(),
              "Camera profile escaping: its profile file /../../etc/passwd lies outside the container's profile "
              "folders");
}

TEST_F(CameraStorageTest, StoredRowsRoundTripKeysAndData) {
    ProfileStorage storage(container, false);
    Profile stored = profile("dust", "v", "m", "f", true);
    // Too large for a signed 64-bit SQLite integer. The file size has no column of its own and
    // lives in the data blob, so it has to survive there.
    stored.file_size = UINT64_MAX;
    stored.updated_at = -1;
    ASSERT_FALSE(storage.update_profile(stored));
    // Upper-case digits, as SQLite's hex() writes them. The blob must equal the output of make_row
    // byte for byte.
    std::string hex;
    for (const uint8_t byte : make_row(stored).data) hex += string_format("%02X", byte);
    SqliteProbe probe(db_path(dir));
    EXPECT_EQ(probe.query("SELECT hash, hex(data) FROM profiles"),
              (SqlRows{{std::to_string(int64_t(string_hash("dust"))), hex}}));
    const auto back = storage.get_profile("dust", -1);
    ASSERT_TRUE(back);
    // Comparing the JSON forms covers each member that to_json writes.
    nlohmann::json a, b;
    back->to_json(a);
    stored.to_json(b);
    EXPECT_EQ(a, b);
}

TEST_F(CameraStorageTest, ConstructionFillsMissingKeysOfThisGenerationAndOlder) {
    { ProfileStorage create(container, false); }
    SqliteProbe probe(db_path(dir));
    // A hash of 0 stands for a missing key. The versions lie on both sides of the limit of 1200,
    // and 'kept' has a key that is not the hash of its id.
    probe.execute(
        "INSERT INTO profiles (id, hash, caption, db_version, vendor_id, model_id, format_id, revision, data) VALUES "
        "('v0', 0, 'a', 0, 'v', 'm', 'f0', 1, x'80'), ('v1200', 0, 'b', 1200, 'v', 'm', 'f1', 1, x'80'), "
        "('v1201', 0, 'c', 1201, 'v', 'm', 'f2', 1, x'80'), ('kept', 5, 'd', 0, 'v', 'm', 'f3', 1, x'80')");
    ProfileStorage storage(container, false);
    // Keys are filled in up to and including version 1200. The row of version 1201 belongs to a
    // later generation and keeps its 0, and a key that is already there is not recomputed, so 5
    // stays.
    EXPECT_EQ(probe.query("SELECT id, hash FROM profiles ORDER BY id"),
              (SqlRows{{"kept", "5"},
                       {"v0", std::to_string(int64_t(string_hash("v0")))},
                       {"v1200", std::to_string(int64_t(string_hash("v1200")))},
                       {"v1201", "0"}}));
}

TEST_F(CameraStorageTest, ReadOnlyStorageWritesNothing) {
    Strings seen;
    // Set before the storage is built, so a statement issued by the constructor would be caught as
    // well.
    sql::ObserveStatements observe([&](const std::string& text, const std::string&) { seen.push_back(text); });
    ProfileStorage storage(container, true);
    EXPECT_EQ(storage.update_profile(profile("p", "v", "m", "f", true)).message(), "Profile db is read only");
    EXPECT_EQ(storage.import_catalogue({}).code(), 604);
    // Both writers are refused before they reach the database, so not even a BEGIN has been
    // issued.
    EXPECT_TRUE(seen.empty());

    // A file that is not there is an empty catalogue, and is not made.
    EXPECT_TRUE(storage.get_vendors().empty());
    EXPECT_TRUE(storage.get_profile_ids().empty());
    // 602 is the ordinary not-found answer; a missing file does not count as a failure for a
    // read-only storage.
    EXPECT_EQ(storage.get_profile("p", -1).error().code(), 602);
    EXPECT_FALSE(std::filesystem::exists(db_path(dir)));
}

TEST_F(CameraStorageTest, FailedPublicationPassRollsTheWriteBack) {
    ProfileStorage storage(container, false);
    fill(storage);
    SqliteProbe probe(db_path(dir));
    // Lets the profile itself be written and then fails the later step that updates the vendor's
    // flag. RAISE(ABORT) undoes just the statement it stops, so the earlier DELETE and REPLACE go
    // away only if the whole transaction is rolled back.
    probe.execute("CREATE TRIGGER refuse BEFORE UPDATE ON vendors BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const SqlRows before = probe.query("SELECT id, is_published FROM profiles ORDER BY id");

    // Turns pB from unpublished to published, so a write that was left in place would show as a 1
    // in the comparison below.
    const Error error = storage.update_profile(profile("pB", "B", "b1", "fb", true));
    EXPECT_EQ(error.code(), 400);
    EXPECT_EQ(error.message(), "refused: constraint failed");
    EXPECT_EQ(storage.import_catalogue(catalogue()).code(), 400);
    EXPECT_EQ(probe.query("SELECT id, is_published FROM profiles ORDER BY id"), before);
    // The import fails as well and must leave the three vendors as they were.
    EXPECT_EQ(probe.query("SELECT COUNT(*) FROM vendors"), (SqlRows{{"3"}}));
}

// One row that does not fit its record (a 32-bit column holding more, a
// record number out of range, a record that does not decode) is left out of
// every listing; the rows around it are listed, its own look-up fails, and
// no stored row changes.
TEST_F(CameraStorageTest, ARowThatDoesNotFitIsLeftOutOfEveryListing) {
    ProfileStorage writer(container, false);
    // Each profile gets a format of its own, fp to ft; with a shared one, each write would replace
    // the profile before it.
    for (const char* id : {"p", "q", "r", "s", "t"})
        ASSERT_FALSE(writer.update_profile(profile(id, "v", "m", std::string("f") + id, true)));
    Catalogue catalogue;
    // The vendors w and x and the models m2 and m3 have no profiles, so they can be listed in test
    // mode only.
    catalogue.camera_vendors = {vendor("v", "V"), vendor("w", "W"), vendor("x", "X")};
    catalogue.camera_models = {model("m", "v"), model("m2", "v"), model("m3", "v")};
    ASSERT_FALSE(writer.import_catalogue(catalogue));

    SqliteProbe probe(db_path(dir));
    // 4294967296 is 2 to the power of 32. Cut down to 32 bits it would become 0 and pass for a
    // valid version.
    probe.execute("UPDATE profiles SET db_version = 4294967296 WHERE id = 'q'");
    // Above 2147483647, the largest signed 32-bit number.
    probe.execute("UPDATE profiles SET revision = 3000000000 WHERE id = 's'");
    nlohmann::json record;
    profile("p", "v", "m", "fp", true).to_json(record);
    // Here the number inside the record is too large, while the columns of the row still fit.
    record["revision"] = int64_t(1) << 40;
    probe.set_blob("profiles", "data", nlohmann::json::to_msgpack(record), "id = 'p'");
    // The first two bytes of a stored vendor without the rest, so decoding fails halfway.
    probe.set_blob("vendors", "data", {0x84, 0xa7}, "id = 'w'");
    // This one decodes, but its id is a number where the record wants a string.
    probe.set_blob("models", "data", nlohmann::json::to_msgpack(nlohmann::json{{"id", 7}}), "id = 'm2'");
    // Reads whole rows through the probe, so a column repaired or rewritten by the storage would
    // show up in the comparison.
    const auto stored = [&] {
        SqlRows rows;
        for (const char* table : {"vendors", "models", "formats", "profiles"})
            for (auto& row : probe.query(std::string("SELECT * FROM ") + table + " ORDER BY id")) rows.push_back(row);
        return rows;
    };
    const SqlRows before = stored();

    testing::ScopedEnvironment test_mode("VELOTONE_TEST_MODE_PROFILES", "");
    ProfileStorage storage(container, true);
    EXPECT_EQ(ids(storage.get_vendors()), (Strings{"v", "x"}));
    EXPECT_EQ(ids(storage.get_models("v")), (Strings{"m", "m3"}));
    EXPECT_EQ(ids(storage.get_profiles("v", "m", -1)), (Strings{"r", "t"}));
    EXPECT_EQ(storage.get_profile_ids(), (Strings{"r", "t"}));
    // 400 instead of 602: the row exists and is visible but cannot be turned into a profile.
    for (const char* id : {"p", "q", "s"}) EXPECT_EQ(storage.get_profile(id, -1).error().code(), 400) << id;
    EXPECT_TRUE(storage.get_profile("r", -1));
    EXPECT_EQ(stored(), before);

    // Writers that read every profile row go on around the ones that do not fit.
    ASSERT_FALSE(writer.import_catalogue(catalogue));
    // The import goes through, and the oversized values are still there unchanged, neither clipped
    // nor replaced.
    EXPECT_EQ(probe.query("SELECT id, db_version, revision FROM profiles WHERE id IN ('q', 's') ORDER BY id"),
              (SqlRows{{"q", "4294967296", "2"}, {"s", "1200", "3000000000"}}));
}

TEST_F(CameraStorageTest, CorruptFilesAndRowsGiveErrorsNotCrashes) {
    const std::string garbage(8192, '\x5a');
    dir.write("camera_profile_1_4.db", garbage);
    // The constructor does not throw on a file that is no database; the trouble shows in the calls
    // that follow. Listings come back empty, while look-ups and writes carry the error.
    ProfileStorage storage(container, false);
    EXPECT_TRUE(storage.get_vendors().empty());
    const auto missing = storage.get_profile("p", -1);
    EXPECT_EQ(missing.error().code(), 400);
    EXPECT_EQ(missing.error().message(), "file is not a database: file is not a database");
    EXPECT_EQ(storage.update_profile(profile("p", "v", "m", "f", true)).code(), 400);
    // The damaged file is left byte for byte as it was, not emptied or made anew.
    EXPECT_EQ(testing::read_file(db_path(dir)), garbage);

    testing::TempDir other;
    ProfileStorage fine(other.path().string(), false);
    fill(fine);
    SqliteProbe probe(db_path(other));
    // Vendor A is the only published one, so with its record cut short nothing is left to list.
    probe.set_blob("vendors", "data", {0x84, 0xa7}, "id = 'A'");
    EXPECT_TRUE(fine.get_vendors().empty());
}

TEST_F(CameraStorageTest, OldProfilesTableGainsItsMissingColumnsAndKeepsItsRows) {
    {
        SqliteProbe probe(db_path(dir));
        nlohmann::json record;
        profile("old", "v", "m", "f", true).to_json(record);
        // An older layout: hash and db_version are missing, and legacy is a column the storage
        // does not know.
        probe.execute(
            "CREATE TABLE profiles (id TEXT PRIMARY KEY NOT NULL, caption TEXT NOT NULL, is_published INTEGER DEFAULT "
            "(0) "
            "NOT NULL, is_video_enabled INTEGER DEFAULT (0) NOT NULL, is_photo_enabled INTEGER DEFAULT (0) NOT NULL, "
            "updated_at INTEGER DEFAULT (0) NOT NULL, vendor_id TEXT NOT NULL, model_id TEXT NOT NULL, format_id TEXT "
            "NOT NULL, revision INTEGER NOT NULL, data BLOB NOT NULL, legacy TEXT)");
        // The data given here is overwritten by the next statement with a record that decodes.
        probe.execute("INSERT INTO profiles VALUES ('old', 'c', 1, 1, 1, 0, 'v', 'm', 'f', 1, x'00', 'kept')");
        probe.set_blob("profiles", "data", nlohmann::json::to_msgpack(record), "id = 'old'");
    }
    ProfileStorage storage(container, false);
    // The look-up searches by hash, a column the old table lacked, so it succeeds only once the
    // column has been added and its key filled in.
    const auto found = storage.get_profile("old", -1);
    ASSERT_TRUE(found) << found.error().message();
    SqliteProbe probe(db_path(dir));
    // The added db_version takes its default of 0, and the unknown column keeps its value.
    EXPECT_EQ(probe.query("SELECT db_version, legacy FROM profiles"), (SqlRows{{"0", "kept"}}));
}

TEST_F(CameraStorageTest, MissingContainerFolderLeavesAUsableStorage) {
    // SQLite creates a missing file but not a missing folder, so opening fails. Construction still
    // succeeds, listings are empty and the other calls return code 400.
    ProfileStorage storage(dir.file("missing"), false);
    EXPECT_TRUE(storage.get_vendors().empty());
    EXPECT_EQ(storage.get_profile("p", -1).error().code(), 400);
    EXPECT_EQ(storage.update_profile(profile("p", "v", "m", "f", true)).code(), 400);
}

}  // namespace
}  // namespace velotone::platform::camera
