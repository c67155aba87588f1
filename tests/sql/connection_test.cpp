// Opening a database: read-only connections after a writer that was killed
// inside a commit, files that are no regular file, and a write-ahead-log
// file whose -shm file cannot be made.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sys/stat.h>
#include <filesystem>
#include <string>

#include "sql/connection.h"
#include "sql/error.h"
#include "sql/statement.h"
#include "support/killed_writer.h"
#include "support/sqlite_probe.h"
#include "support/temp_dir.h"
#include "support/time_limit.h"

namespace velotone::sql {
namespace {

using testing::SqliteProbe;
using testing::SqlRows;

constexpr OpenMode read_only{.read_only = true};

class ConnectionTest : public ::testing::Test {
protected:
    testing::TempDir dir;
    const std::string path = dir.file("catalogue.db");

    // 500 committed rows of values 0 to 499.
    void fill() {
        SqliteProbe probe(path);
        probe.execute(
            "CREATE TABLE t (v INTEGER); WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
            "WHERE i < 499) INSERT INTO t SELECT i FROM n;");
    }
    static SqlRows sum_of_rows(Connection& connection) {
        Statement statement(connection, "SELECT COUNT(*), SUM(v) FROM t");
        EXPECT_TRUE(statement.step());
        return {{std::to_string(statement.column<int64_t>(0)), std::to_string(statement.column<int64_t>(1))}};
    }
};

// SQLite rolls a hot journal back only on a connection that may write; a
// read-only one opens the file read-write once for it and then reads the
// committed rows, whatever the killed writer had put into the file.
TEST_F(ConnectionTest, AReadOnlyOpenRollsBackTheJournalOfAWriterKilledInsideACommit) {
    fill();
    ASSERT_TRUE(testing::kill_writer_inside_commit(
        path, "UPDATE t SET v = -1; DELETE FROM t WHERE v < 0; " + testing::filler_table("filler")));
    ASSERT_EQ(testing::read_only_result(path), SQLITE_READONLY_ROLLBACK) << "the journal is hot";

    Connection connection(path, read_only);
    EXPECT_EQ(sum_of_rows(connection), (SqlRows{{"500", "124750"}}));
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
    Statement tables(connection, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'filler'");
    ASSERT_TRUE(tables.step());
    EXPECT_EQ(tables.column<int64_t>(0), 0);
    EXPECT_EQ(SqliteProbe(path).query("PRAGMA integrity_check"), (SqlRows{{"ok"}}));
}

// SQLite opens the database and its journals waiting: a FIFO in the place
// of any of them is refused before SQLite sees it, as is a folder.
TEST_F(ConnectionTest, NothingButARegularFileIsHandedToSqlite) {
    fill();
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        for (const bool as_fifo : {true, false}) {
            SCOPED_TRACE(std::string(suffix) + (as_fifo ? " FIFO" : " folder"));
            const std::string special = path + suffix;
            const std::filesystem::path kept = dir.file("kept.db");
            if (*suffix == '\0') std::filesystem::rename(path, kept);
            ASSERT_EQ(as_fifo ? mkfifo(special.c_str(), 0600) : mkdir(special.c_str(), 0700), 0);
            EXPECT_TRUE(testing::finishes_within(10, [&] {
                for (const bool read_only_mode : {true, false}) {
                    try {
                        Connection connection(path, {.read_only = read_only_mode});
                        return false;
                    } catch (const std::system_error& error) {
                        if (error.code().value() != SQLITE_CANTOPEN ||
                            std::string(error.what()).find(special + " is not a regular file") == std::string::npos)
                            return false;
                    }
                }
                return true;
            }));
            std::filesystem::remove(special);
            if (*suffix == '\0') std::filesystem::rename(kept, path);
        }
    }
    Connection connection(path, read_only);
    EXPECT_EQ(sum_of_rows(connection), (SqlRows{{"500", "124750"}}));
}

// A read-only connection needs the -shm file of a write-ahead-log database;
// where it is missing and cannot be made (a read-only file system; here a
// link to nowhere, which SQLite will not follow), the error says so.
TEST_F(ConnectionTest, AWriteAheadLogFileWithoutItsShmFileIsNamedAsSuch) {
    fill();
    SqliteProbe(path).execute("PRAGMA journal_mode = WAL");
    ASSERT_FALSE(std::filesystem::exists(path + "-shm")) << "a clean close removes it";
    std::filesystem::create_symlink(dir.file("nowhere"), path + "-shm");
    try {
        Connection connection(path, read_only);
        FAIL() << "opened";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value() & 0xff, SQLITE_CANTOPEN);
        EXPECT_EQ(std::string(error.what()),
                  path +
                      ": a write-ahead-log database without its -shm file, which cannot be made here "
                      "(a read-only file system): unable to open database file");
    }
}

// With a deadline, the connection's waits for another connection's lock
// end there: the busy error, with SQLite's text.
TEST_F(ConnectionTest, ADeadlineEndsTheWaitForALock) {
    fill();
    SqliteProbe holder(path);
    holder.execute("BEGIN EXCLUSIVE");
    try {
        Connection connection(
            path, {.read_only = true, .deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(20)});
        FAIL() << "read while locked";
    } catch (const std::system_error& error) {
        EXPECT_TRUE(is_transient(error));
        EXPECT_EQ(std::string(error.what()), "database is locked: database is locked");
        EXPECT_TRUE(is_busy(operation_error(error)));
        EXPECT_EQ(operation_error(error).code(), 400);
    }
    holder.execute("COMMIT");
    Connection connection(path, {.read_only = true, .deadline = std::chrono::steady_clock::now()});
    EXPECT_EQ(sum_of_rows(connection), (SqlRows{{"500", "124750"}})) << "a lock-free read does not wait";
}

}  // namespace
}  // namespace velotone::sql
