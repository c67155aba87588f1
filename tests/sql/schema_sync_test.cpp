#include <gtest/gtest.h>

#include "sql/connection.h"
#include "sql/error.h"
#include "sql/schema_sync.h"
#include "sql/statement.h"
#include "support/temp_dir.h"

namespace velotone::sql {
namespace {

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

Rows master(Connection& connection) {
    return query(connection, "SELECT type, name, tbl_name, ifnull(sql, '') FROM sqlite_master ORDER BY rowid");
}

class SchemaSyncTest : public ::testing::Test {
protected:
    testing::TempDir dir;
    std::string path = dir.file("test.db");
    Connection connection{path};
    std::vector<std::string> notes;

    void sync() {
        sync_schema(connection, schema(), [&](const std::string& note) { notes.push_back(note); });
    }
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
    std::vector<std::string> ddl;
    for (const auto& sql : statements)
        if (sql.starts_with("CREATE")) ddl.push_back(sql);
    EXPECT_EQ(ddl, (std::vector<std::string>{
                       R"(CREATE TABLE "others" ("index" INTEGER UNIQUE PRIMARY KEY NOT NULL))",
                       R"(CREATE TABLE "things" ("id" TEXT PRIMARY KEY NOT NULL, "name" TEXT NOT NULL, "size" INTEGER DEFAULT (0) NOT NULL))",
                       R"(CREATE UNIQUE INDEX IF NOT EXISTS "idx_things_size" ON "things" ("size", "name"))",
                       R"(CREATE INDEX IF NOT EXISTS "idx_things_name" ON "things" ("name"))"}));
    EXPECT_EQ(statements.front(), "BEGIN IMMEDIATE");
    EXPECT_EQ(statements.back(), "COMMIT");

    // A second synchronisation only re-issues the IF NOT EXISTS index statements.
    for (const auto& sql : statements_of_sync()) {
        const bool changes_schema = sql.starts_with("CREATE TABLE") || sql.starts_with("ALTER") || sql.starts_with("DROP");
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
    bool rebuilt;          // re-created, the old table kept as things_backup
    Rows rows_in_things;   // id, name, size
};

TEST_F(SchemaSyncTest, ExistingLayoutsKeepTheirRows) {
    const Rows both{{"a", "x", "0"}, {"b", "y", "0"}};
    const Layout layouts[] = {
        {"missing column with a default", "CREATE TABLE things (id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL)",
         "INSERT INTO things VALUES ('a', 'x'), ('b', 'y')", false, both},
        {"extra nullable column", "CREATE TABLE things (id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, size INTEGER DEFAULT (0) NOT NULL, note TEXT)",
         "INSERT INTO things VALUES ('a', 'x', 0, 'n'), ('b', 'y', 0, NULL)", false, both},
        {"extra not-null column without default", "CREATE TABLE things (id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, size INTEGER DEFAULT (0) NOT NULL, note TEXT NOT NULL)",
         "INSERT INTO things VALUES ('a', 'x', 0, 'n'), ('b', 'y', 0, 'm')", true, both},
        {"key column not the primary key", "CREATE TABLE things (id TEXT NOT NULL, name TEXT NOT NULL, size INTEGER DEFAULT (0) NOT NULL)",
         "INSERT INTO things VALUES ('a', 'x', 0), ('b', 'y', 0)", true, both},
        {"missing column without a default", "CREATE TABLE things (id TEXT PRIMARY KEY NOT NULL, size INTEGER DEFAULT (0) NOT NULL)",
         "INSERT INTO things VALUES ('a', 0), ('b', 0)", true, {}},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        connection.execute("DROP TABLE IF EXISTS things");
        connection.execute("DROP TABLE IF EXISTS things_backup");
        connection.execute(layout.create);
        connection.execute(layout.insert);
        notes.clear();
        sync();
        EXPECT_EQ(query(connection, "SELECT id, name, size FROM things ORDER BY id"), layout.rows_in_things);
        if (layout.rebuilt) {
            EXPECT_EQ(query(connection, "SELECT sql FROM sqlite_master WHERE name = 'things'")[0][0],
                      R"(CREATE TABLE "things" ("id" TEXT PRIMARY KEY NOT NULL, "name" TEXT NOT NULL, "size" INTEGER DEFAULT (0) NOT NULL))");
            EXPECT_EQ(query(connection, "SELECT COUNT(*) FROM things_backup"), (Rows{{"2"}}));
            EXPECT_FALSE(notes.empty());
        } else {
            EXPECT_TRUE(query(connection, "SELECT name FROM sqlite_master WHERE name = 'things_backup'").empty());
        }
        EXPECT_EQ(query(connection, "SELECT COUNT(*) FROM sqlite_master WHERE tbl_name = 'things' AND name LIKE 'idx%'"),
                  (Rows{{"2"}}));
    }
}

TEST_F(SchemaSyncTest, RebuildKeepsOneBackupName) {
    connection.execute("CREATE TABLE things (id TEXT NOT NULL, name TEXT NOT NULL, size INTEGER DEFAULT (0) NOT NULL)");
    connection.execute("INSERT INTO things VALUES ('a', 'x', 0)");
    connection.execute("CREATE TABLE things_backup (old)");
    sync();
    EXPECT_EQ(query(connection, "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'things%' ORDER BY name"),
              (Rows{{"things"}, {"things_backup"}}));
    EXPECT_EQ(query(connection, "SELECT id FROM things_backup"), (Rows{{"a"}}));
    EXPECT_EQ(query(connection, "SELECT id FROM things"), (Rows{{"a"}}));
}

TEST_F(SchemaSyncTest, UniqueIndexOverDuplicatesIsReportedAndTheOthersAreMade) {
    connection.execute(R"(CREATE TABLE "things" ("id" TEXT PRIMARY KEY NOT NULL, "name" TEXT NOT NULL, "size" INTEGER DEFAULT (0) NOT NULL))");
    connection.execute("INSERT INTO things VALUES ('a', 'x', 0), ('b', 'x', 0)");
    sync();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("idx_things_size"), std::string::npos);
    EXPECT_EQ(query(connection, "SELECT name FROM sqlite_master WHERE name LIKE 'idx%'"), (Rows{{"idx_things_name"}}));
    EXPECT_EQ(query(connection, "SELECT COUNT(*) FROM things"), (Rows{{"2"}}));
}

TEST(SchemaSyncRegistry, RunsOncePerPathUnlessTheRunThrew) {
    SchemaSyncRegistry registry;
    int runs = 0;
    EXPECT_THROW(registry.run_once("a", [&] { ++runs, throw std::runtime_error("busy"); }), std::runtime_error);
    registry.run_once("a", [&] { ++runs; });
    registry.run_once("a", [&] { ++runs; });
    registry.run_once("b", [&] { ++runs; });
    EXPECT_EQ(runs, 3);
}

TEST(SchemaSyncOnce, FailureOnAForeignFileIsLoggedAndFinal) {
    testing::TempDir dir;
    const std::string path = dir.write("garbage.db", std::string(4096, 'x'));
    SchemaSyncRegistry registry;
    std::vector<std::string> failures;
    const SyncLog log{{}, {}, [&](const char* what) { failures.push_back(what); }};
    sync_schema_once(registry, path, schema(), log);
    sync_schema_once(registry, path, schema(), log);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "file is not a database: file is not a database");
}

}  // namespace
}  // namespace velotone::sql
