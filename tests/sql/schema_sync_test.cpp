/*
 * Synchronises small SQLite files with a declared schema and checks the tables, indexes, rows and
 * notes that result. Most tests lay out an old table by hand, run sync_schema() and read the file
 * back through query(), which turns each cell into text so that whole results can be compared.
 * They cover tables left alone, extended in place or re-created with the old one kept as a backup,
 * and the rule behind all of these that no row may be lost. The last two tests cover the registry
 * that limits synchronisation to one run per path.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <iterator>

#include "sql/connection.h"
#include "sql/error.h"
#include "sql/schema_sync.h"
#include "sql/statement.h"
#include "support/temp_dir.h"

namespace velotone::sql {
namespace {

// Indexes come first, then tables. After a column's name and type follow unique, primary key,
// default and fill value. "things" has a default on size but none on name, which decides below
// whether a missing column can be supplied. The column called "index" is an SQL keyword and works
// only if the generated statements quote names.
const Schema& schema() {
    static const Schema declared{
        {{"idx_things_name", "things", {"name"}}, {"idx_things_size", "things", {"size", "name"}, true}},
        {{"things", {{"id", "TEXT", false, true}, {"name", "TEXT"}, {"size", "INTEGER", false, false, 0}}},
         {"others", {{"index", "INTEGER", true, true}}}}};
    return declared;
}

using Rows = std::vector<std::vector<std::string>>;

Rows query(Connection& connection, const std::string& sql) {
    Statement statement(connection, sql);
    Rows rows;
    while (statement.step()) {
        rows.emplace_back();
        for (int i = 0; i < statement.column_count(); ++i) rows.back().push_back(statement.column<std::string>(i));
    }
    return rows;
}

// Rowid order is the order of creation here, so a comparison also checks the sequence in which
// things were made. The ifnull is for automatic indexes, which SQLite stores without any SQL text.
Rows master(Connection& connection) {
    return query(connection, "SELECT type, name, tbl_name, ifnull(sql, '') FROM sqlite_master ORDER BY rowid");
}

class SchemaSyncTest : public ::testing::Test {
protected:
    // The order of these members matters: path is built from dir and connection from path, and on
    // destruction the connection closes before dir goes.
    testing::TempDir dir;
    std::string path = dir.file("test.db");
    Connection connection{path};
    std::vector<std::string> notes;

    void sync() {
        sync_schema(connection, schema(), [&](const std::string& note) { notes.push_back(note); });
    }
    // "things" made anew by `create` and filled by `insert`, without a backup.
    void lay_out(const char* create, const char* insert) {
        // Dropping a table drops its indexes too. The backup must also go, or a rebuild in the
        // next case would find its name taken and choose another.
        connection.execute("DROP TABLE IF EXISTS things");
        connection.execute("DROP TABLE IF EXISTS things_backup");
        connection.execute(create);
        connection.execute(insert);
        notes.clear();
    }
    // Runs a synchronisation on a connection of its own and returns its SQL in order, while the
    // fixture's connection stays outside the record.
    std::vector<std::string> statements_of_sync() {
        std::vector<std::string> seen;
        ObserveStatements observe([&](const std::string& sql, const std::string&) { seen.push_back(sql); });
        Connection observed(path);
        sync_schema(observed, schema(), [](const std::string&) {});
        return seen;
    }
};

TEST_F(SchemaSyncTest, FreshFileGetsExactlyTheDeclaredTablesAndIndexes) {
    const auto statements = statements_of_sync();
    // Tables and indexes are both made in the reverse of their declared order. The automatic
    // indexes come from SQLite itself, one for the UNIQUE on "others" and one for the text primary
    // key of "things".
    const Rows expected{
        {"table", "others", "others", R"(CREATE TABLE "others" ("index" INTEGER UNIQUE PRIMARY KEY NOT NULL))"},
        {"index", "sqlite_autoindex_others_1", "others", ""},
        {"table", "things", "things",
         R"(CREATE TABLE "things" ("id" TEXT PRIMARY KEY NOT NULL, "name" TEXT NOT NULL, "size" INTEGER DEFAULT (0) NOT NULL))"},
        {"index", "sqlite_autoindex_things_1", "things", ""},
        {"index", "idx_things_size", "things", R"(CREATE UNIQUE INDEX "idx_things_size" ON "things" ("size", "name"))"},
        {"index", "idx_things_name", "things", R"(CREATE INDEX "idx_things_name" ON "things" ("name"))"},
    };
    EXPECT_EQ(master(connection), expected);
    // The record also holds the transaction statements, so only the CREATE statements are picked
    // out.
    std::vector<std::string> ddl;
    for (const auto& sql : statements)
        if (sql.starts_with("CREATE")) ddl.push_back(sql);
    // The index statements carry IF NOT EXISTS here but not in the list above, because SQLite
    // leaves those words out of the text it stores.
    EXPECT_EQ(
        ddl,
        (std::vector<std::string>{
            R"(CREATE TABLE "others" ("index" INTEGER UNIQUE PRIMARY KEY NOT NULL))",
            R"(CREATE TABLE "things" ("id" TEXT PRIMARY KEY NOT NULL, "name" TEXT NOT NULL, "size" INTEGER DEFAULT (0) NOT NULL))",
            R"(CREATE UNIQUE INDEX IF NOT EXISTS "idx_things_size" ON "things" ("size", "name"))",
            R"(CREATE INDEX IF NOT EXISTS "idx_things_name" ON "things" ("name"))"}));
    // All the work lies in one transaction. IMMEDIATE takes the write lock at the start, so no
    // other writer can change the schema between looking at it and altering it.
    EXPECT_EQ(statements.front(), "BEGIN IMMEDIATE");
    EXPECT_EQ(statements.back(), "COMMIT");

    // A second synchronisation only re-issues the IF NOT EXISTS index statements.
    for (const auto& sql : statements_of_sync()) {
        // CREATE INDEX is left out on purpose, since those statements are repeated on every run
        // and do nothing when the index exists.
        const bool changes_schema =
            sql.starts_with("CREATE TABLE") || sql.starts_with("ALTER") || sql.starts_with("DROP");
        EXPECT_FALSE(changes_schema) << sql;
    }
    EXPECT_EQ(master(connection), expected);
    EXPECT_TRUE(notes.empty());
}

// Older or foreign layouts of "things", each holding the rows ("a", "x") and
// ("b", "y"), and where the rows are after synchronisation.
struct Layout {
    const char* name;
    const char* create;
    const char* insert;
    bool rebuilt;         // re-created, the old table kept as things_backup
    Rows rows_in_things;  // id, name, size
};

TEST_F(SchemaSyncTest, ExistingLayoutsKeepTheirRows) {
    // The size of "0" is either the stored value or the declared default, depending on the layout.
    const Rows both{{"a", "x", "0"}, {"b", "y", "0"}};
    // A table is re-created only when it cannot serve as it is. An extra nullable column does no
    // harm, but an extra NOT NULL column without a default would make every insert of the declared
    // columns fail. SQLite cannot add a primary key to an existing table. Where name is missing
    // there is nothing to fill it with, so the new table stays empty and the rows are only in the
    // backup.
    const Layout layouts[] = {
        {"missing column with a default", "CREATE TABLE things (id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL)",
         "INSERT INTO things VALUES ('a', 'x'), ('b', 'y')", false, both},
        {"extra nullable column",
         "CREATE TABLE things (id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, size INTEGER DEFAULT (0) NOT NULL, "
         "note TEXT)",
         "INSERT INTO things VALUES ('a', 'x', 0, 'n'), ('b', 'y', 0, NULL)", false, both},
        {"extra not-null column without default",
         "CREATE TABLE things (id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, size INTEGER DEFAULT (0) NOT NULL, "
         "note TEXT NOT NULL)",
         "INSERT INTO things VALUES ('a', 'x', 0, 'n'), ('b', 'y', 0, 'm')", true, both},
        {"key column not the primary key",
         "CREATE TABLE things (id TEXT NOT NULL, name TEXT NOT NULL, size INTEGER DEFAULT (0) NOT NULL)",
         "INSERT INTO things VALUES ('a', 'x', 0), ('b', 'y', 0)", true, both},
        {"missing column without a default",
         "CREATE TABLE things (id TEXT PRIMARY KEY NOT NULL, size INTEGER DEFAULT (0) NOT NULL)",
         "INSERT INTO things VALUES ('a', 0), ('b', 0)",
         true,
         {}},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        lay_out(layout.create, layout.insert);
        sync();
        EXPECT_EQ(query(connection, "SELECT id, name, size FROM things ORDER BY id"), layout.rows_in_things);
        if (layout.rebuilt) {
            EXPECT_EQ(
                query(connection, "SELECT sql FROM sqlite_master WHERE name = 'things'")[0][0],
                R"(CREATE TABLE "things" ("id" TEXT PRIMARY KEY NOT NULL, "name" TEXT NOT NULL, "size" INTEGER DEFAULT (0) NOT NULL))");
            // Two rows in every rebuilt case, also in the one whose new table is empty.
            EXPECT_EQ(query(connection, "SELECT COUNT(*) FROM things_backup"), (Rows{{"2"}}));
            EXPECT_FALSE(notes.empty());
        } else {
            EXPECT_TRUE(query(connection, "SELECT name FROM sqlite_master WHERE name = 'things_backup'").empty());
        }
        // Both indexes must belong to the table now called things, not to the backup. The pattern
        // skips the automatic index of the primary key.
        EXPECT_EQ(
            query(connection, "SELECT COUNT(*) FROM sqlite_master WHERE tbl_name = 'things' AND name LIKE 'idx%'"),
            (Rows{{"2"}}));
    }
}

// A rebuild never drops an earlier backup: it takes the first free name, the
// case of names not counting, and every row of the file is still there.
TEST_F(SchemaSyncTest, RebuildTakesTheFirstFreeBackupName) {
    // The id is no primary key here, which forces the rebuild.
    connection.execute("CREATE TABLE things (id TEXT NOT NULL, name TEXT NOT NULL, size INTEGER DEFAULT (0) NOT NULL)");
    connection.execute("INSERT INTO things VALUES ('a', 'x', 0), ('b', 'y', 3)");
    connection.execute("CREATE TABLE things_backup (old)");
    connection.execute("INSERT INTO things_backup VALUES ('first rebuild')");
    // SQLite ignores case in table names, so this one blocks things_backup1. The names tried are
    // things_backup, then things_backup1, then things_backup2, which is free.
    connection.execute("CREATE TABLE THINGS_BACKUP1 (old)");
    connection.execute("INSERT INTO THINGS_BACKUP1 VALUES ('second rebuild')");
    const Rows stored = query(connection, "SELECT * FROM things ORDER BY id");
    sync();
    // LIKE ignores case and so finds the upper-case table; ORDER BY compares bytes, which puts
    // capitals first.
    EXPECT_EQ(
        query(connection, "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'things%' ORDER BY name"),
        (Rows{{"THINGS_BACKUP1"}, {"things"}, {"things_backup"}, {"things_backup2"}}));
    EXPECT_EQ(query(connection, "SELECT * FROM things_backup"), (Rows{{"first rebuild"}}));
    EXPECT_EQ(query(connection, "SELECT * FROM THINGS_BACKUP1"), (Rows{{"second rebuild"}}));
    EXPECT_EQ(query(connection, "SELECT * FROM things_backup2 ORDER BY id"), stored);
    EXPECT_EQ(query(connection, "SELECT * FROM things ORDER BY id"), stored);
}

// Rows that the new declaration refuses (a NULL where the column is now NOT
// NULL). An old table that has every declared column stays as it was, rows
// and definition; one that lacks a column is re-created with the rows that
// fit, and the backup keeps every row.
TEST_F(SchemaSyncTest, RebuildWhoseRowsDoNotAllFitLosesNone) {
    // In the first two cases the old table has all three columns and only allows NULL in name, so
    // keeping it costs nothing but the stricter rule. In the third it lacks size and cannot be
    // used as it is, so the rows that fit move over.
    const struct {
        const char* name;
        const char* create;
        const char* insert;
        bool kept;            // the old table stays as it was
        Rows rows_in_things;  // id, name, size, when re-created
    } cases[] = {
        {"no row fits",
         "CREATE TABLE things (id TEXT PRIMARY KEY NOT NULL, name TEXT, size INTEGER DEFAULT (0) NOT NULL)",
         "INSERT INTO things VALUES ('a', NULL, 0), ('b', NULL, 1)",
         true,
         {}},
        {"one row of three does not fit",
         "CREATE TABLE things (id TEXT PRIMARY KEY NOT NULL, name TEXT, size INTEGER DEFAULT (0) NOT NULL)",
         "INSERT INTO things VALUES ('a', 'x', 0), ('b', NULL, 0), ('c', 'y', 0)",
         true,
         {}},
        {"one row of three does not fit a table that lacks a column",
         "CREATE TABLE things (id TEXT PRIMARY KEY NOT NULL, name TEXT)",
         "INSERT INTO things VALUES ('a', 'x'), ('b', NULL), ('c', 'y')",
         false,
         {{"a", "x", "0"}, {"c", "y", "0"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lay_out(c.create, c.insert);
        // Taken before the synchronisation, as the reference for either outcome: the table itself
        // if it is kept, the backup if it is re-created.
        const Rows stored = query(connection, "SELECT * FROM things ORDER BY id");
        const Rows definition = query(connection, "SELECT sql FROM sqlite_master WHERE name = 'things'");
        sync();
        // The branches below read the first or last note, which needs at least one.
        ASSERT_FALSE(notes.empty());
        if (c.kept) {
            EXPECT_EQ(query(connection, "SELECT * FROM things ORDER BY id"), stored);
            EXPECT_EQ(query(connection, "SELECT sql FROM sqlite_master WHERE name = 'things'"), definition);
            // The attempt must leave no half-made backup behind when the old table stays.
            EXPECT_TRUE(query(connection, "SELECT name FROM sqlite_master WHERE name = 'things_backup'").empty());
            EXPECT_NE(notes[0].find("table things kept as it was"), std::string::npos) << notes[0];
        } else {
            EXPECT_EQ(query(connection, "SELECT id, name, size FROM things ORDER BY id"), c.rows_in_things);
            EXPECT_EQ(query(connection, "SELECT * FROM things_backup ORDER BY id"), stored);
            // Of a, b and c, only b has a NULL name, so two rows are copied and one is counted as
            // left behind.
            EXPECT_EQ(notes.back(), "1 of 3 rows of things_backup do not fit table things and are only there");
        }
    }
}

// A column the old table lacks that has no default but a fill value (one its
// owner recomputes): the rows come across with that value.
TEST_F(SchemaSyncTest, RebuildFillsAMissingColumnThatHasAFillValue) {
    // The position column has no default but a fill value of -1, and it sits between the two
    // existing columns. A copy that went by place instead of by name would put the names into it.
    const Schema numbered{
        {},
        {{"things",
          {{"id", "TEXT", false, true}, {"position", "INTEGER", false, false, std::nullopt, -1}, {"name", "TEXT"}}}}};
    lay_out("CREATE TABLE things (id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL)",
            "INSERT INTO things VALUES ('a', 'x'), ('b', 'y')");
    sync_schema(connection, numbered, [&](const std::string& note) { notes.push_back(note); });
    EXPECT_EQ(query(connection, "SELECT id, position, name FROM things ORDER BY id"),
              (Rows{{"a", "-1", "x"}, {"b", "-1", "y"}}));
    // The fill value is used for the copy only and does not appear in the definition, so later
    // inserts must supply a position themselves.
    EXPECT_EQ(
        query(connection, "SELECT sql FROM sqlite_master WHERE name = 'things'")[0][0],
        R"(CREATE TABLE "things" ("id" TEXT PRIMARY KEY NOT NULL, "position" INTEGER NOT NULL, "name" TEXT NOT NULL))");
    EXPECT_EQ(notes, std::vector<std::string>{"table things re-created; its previous rows are kept in things_backup"});
}

// A copy that fails outright (the file cannot grow) undoes the whole
// synchronisation, also a table re-created before it: the file holds what it
// held, and nothing is told of the undone work.
TEST_F(SchemaSyncTest, CopyThatFailsLeavesTheFileAsItWas) {
    // Lacks the declared key, so "others" is rebuilt as well. It comes before "things", which
    // gives the later failure some finished work to undo.
    connection.execute(R"(CREATE TABLE others ("index" INTEGER NOT NULL))");
    connection.execute("INSERT INTO others VALUES (7)");
    connection.execute("CREATE TABLE things (id TEXT NOT NULL, name TEXT NOT NULL, size INTEGER DEFAULT (0) NOT NULL)");
    // Each name has 200 letters, so 300 rows carry over 60,000 bytes. At SQLite's default page
    // size of 4096 that takes about 15 pages, more than the 8 spare ones allowed below.
    connection.execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
        "INSERT INTO things SELECT 'id' || i, printf('%.200c', 'x') || i, i FROM n");
    const Rows stored = query(connection, "SELECT * FROM things ORDER BY id");
    // Holds the SQL text of every table and index, so a renamed or re-created table would show up
    // in the comparison at the end.
    const Rows schema_before = master(connection);
    const auto pages = query(connection, "PRAGMA page_count")[0][0];
    std::vector<std::string> seen;
    try {
        // Both objects live inside the try block, so the observer and the failed connection are
        // gone before the file is examined. The page limit applies to this connection alone.
        ObserveStatements observe([&](const std::string& sql, const std::string&) { seen.push_back(sql); });
        Connection observed(path);
        // Room for the new table's definition, not for its rows.
        query(observed, "PRAGMA max_page_count = " + std::to_string(std::stoi(pages) + 8));
        sync_schema(observed, schema(), [&](const std::string& note) { notes.push_back(note); });
        FAIL() << "the copy had room";
    } catch (const std::system_error& error) {
        // The original error must come through and not be replaced by one from the rollback.
        EXPECT_EQ(error.code().value(), SQLITE_FULL) << error.what();
    }
    EXPECT_TRUE(std::ranges::any_of(seen, [](const auto& sql) { return sql.starts_with(R"(ALTER TABLE "others")"); }))
        << "others is re-created before the copy into things fails";
    const auto failed = std::ranges::find_if(seen, [](const auto& sql) { return sql.starts_with("ROLLBACK"); });
    // std::prev() needs an element before the one found; this also stops the test if nothing was
    // recorded.
    ASSERT_NE(failed, seen.begin());
    // OR IGNORE passes over rows that break a constraint, but a full file still fails the
    // statement, and the rollback has to follow it directly.
    EXPECT_TRUE(std::prev(failed)->starts_with("INSERT OR IGNORE INTO \"things\"")) << *std::prev(failed);
    EXPECT_EQ(master(connection), schema_before);
    EXPECT_EQ(query(connection, "SELECT * FROM things ORDER BY id"), stored);
    EXPECT_EQ(query(connection, "SELECT * FROM others"), (Rows{{"7"}}));
    // Work on "others" had succeeded before the failure, so its note must have been held back
    // until the commit. front() is evaluated only if the check fails, when there is a note to
    // show.
    EXPECT_TRUE(notes.empty()) << notes.front();
}

TEST_F(SchemaSyncTest, UniqueIndexOverDuplicatesIsReportedAndTheOthersAreMade) {
    // The table already matches the declaration, so only the indexes are missing. Both rows have
    // size 0 and name x, which the unique index over size and name cannot accept.
    connection.execute(
        R"(CREATE TABLE "things" ("id" TEXT PRIMARY KEY NOT NULL, "name" TEXT NOT NULL, "size" INTEGER DEFAULT (0) NOT NULL))");
    connection.execute("INSERT INTO things VALUES ('a', 'x', 0), ('b', 'x', 0)");
    sync();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("idx_things_size"), std::string::npos);
    // The unique index is tried first, so this shows that its failure does not stop the next one.
    EXPECT_EQ(query(connection, "SELECT name FROM sqlite_master WHERE name LIKE 'idx%'"), (Rows{{"idx_things_name"}}));
    EXPECT_EQ(query(connection, "SELECT COUNT(*) FROM things"), (Rows{{"2"}}));
}

TEST(SchemaSyncRegistry, RunsOncePerPathUnlessTheRunThrew) {
    SchemaSyncRegistry registry;
    int runs = 0;
    // The comma raises the count before the throw, so the failed attempt is counted too. The total
    // of 3 is made up of this run, the retry of "a" and the run of "b"; the third call for "a" is
    // skipped.
    EXPECT_THROW(registry.run_once("a", [&] { ++runs, throw std::runtime_error("busy"); }), std::runtime_error);
    registry.run_once("a", [&] { ++runs; });
    registry.run_once("a", [&] { ++runs; });
    registry.run_once("b", [&] { ++runs; });
    EXPECT_EQ(runs, 3);
}

TEST(SchemaSyncOnce, FailureOnAForeignFileIsLoggedAndFinal) {
    testing::TempDir dir;
    // A full 4096 bytes without SQLite's file header: opening by name is possible, but reading it
    // as a database is not.
    const std::string path = dir.write("garbage.db", std::string(4096, 'x'));
    SchemaSyncRegistry registry;
    std::vector<std::string> failures;
    // Only the last callback, which receives failures, is set.
    const SyncLog log{{}, {}, [&](const char* what) { failures.push_back(what); }};
    sync_schema_once(registry, path, schema(), log);
    // The first call logged its error and did not throw, so the path counts as done. This second
    // call must add no further entry, unlike a run_once() whose function threw.
    sync_schema_once(registry, path, schema(), log);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "file is not a database: file is not a database");
}

}  // namespace
}  // namespace velotone::sql
