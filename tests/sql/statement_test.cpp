/*
 * Sends values through prepared statements into a real SQLite file and checks what is stored, what
 * is read back and which exception a failure raises. The fixture owns a temporary database with
 * one typeless column, so the storage class of a value comes from how it was bound. Tests there
 * usually write through round_trip and then query the single row it leaves behind. The
 * free-standing tests open their own files to cover bad paths, read-only access and the statement
 * observer.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <limits>

#include "sql/connection.h"
#include "sql/error.h"
#include "sql/schema.h"
#include "sql/statement.h"
#include "support/temp_dir.h"

namespace velotone::sql {
namespace {

class StatementTest : public ::testing::Test {
protected:
    // Declared before the connection because its path is needed to open it, and because members
    // are destroyed in reverse order: the connection closes before the directory goes.
    testing::TempDir dir;
    Connection connection{dir.file("test.db")};

    void SetUp() override { connection.execute("CREATE TABLE t (v)"); }

    template <typename T>
    T round_trip(const T& value) {
        // Clearing first leaves exactly one row, so the select below and a later stored_type()
        // both see the value just bound.
        connection.execute("DELETE FROM t");
        connection.prepare("INSERT INTO t (v) VALUES (?)").bind(value).run();
        Statement select(connection, "SELECT v FROM t");
        EXPECT_TRUE(select.step());
        return select.column<T>(0);
    }

    // Describes the row left by the last round_trip. For a number, SQLite's length() counts the
    // characters of its decimal text.
    std::string stored_type() {
        Statement select(connection, "SELECT typeof(v) || ':' || length(v) FROM t");
        select.step();
        return select.column<std::string>(0);
    }
};

TEST_F(StatementTest, ValuesRoundTripExactly) {
    for (const int32_t value : {0, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()})
        EXPECT_EQ(round_trip(value), value);
    for (const int64_t value : {int64_t(-1), std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()})
        EXPECT_EQ(round_trip(value), value);
    // Unsigned keys keep their bit pattern: the top bit reads back negative in SQL.
    const uint64_t key = 12017230369643759936ULL;
    EXPECT_EQ(round_trip(key), key);
    // Read as signed, the key is -6429513704065791680: 19 digits and a minus sign make 20. The
    // type rules out a fallback to floating point.
    EXPECT_EQ(stored_type(), "integer:20");
    EXPECT_TRUE(round_trip(true));
    EXPECT_FALSE(round_trip(false));
    EXPECT_EQ(round_trip(std::string("it's \"quoted\"; DROP TABLE t")), "it's \"quoted\"; DROP TABLE t");
    EXPECT_EQ(round_trip(Bytes{0, 1, 255}), (Bytes{0, 1, 255}));
}

TEST_F(StatementTest, EmptyBlobIsStoredAsZeroLengthBlobNotNull) {
    EXPECT_EQ(round_trip(Bytes{}), Bytes{});
    // A NULL would make the whole concatenation NULL, which reads as an empty string, so this
    // comparison tells the two apart.
    EXPECT_EQ(stored_type(), "blob:0");
    connection.execute("CREATE TABLE u (v NOT NULL)");
    EXPECT_NO_THROW(connection.prepare("INSERT INTO u (v) VALUES (?)").bind(Bytes{}).run());
}

TEST_F(StatementTest, TextWithZeroByteIsStoredWholeAndReadUpToIt) {
    EXPECT_EQ(round_trip(std::string("ab\0cd", 5)), "ab");
    // On text, length() stops at the first zero character; the cast to BLOB makes it count all
    // five bytes.
    Statement length(connection, "SELECT length(CAST(v AS BLOB)) FROM t");
    length.step();
    EXPECT_EQ(length.column<int64_t>(0), 5);
}

TEST_F(StatementTest, NullReadsAsEmpty) {
    connection.execute("INSERT INTO t (v) VALUES (NULL)");
    Statement select(connection, "SELECT v, v FROM t");
    ASSERT_TRUE(select.step());
    EXPECT_EQ(select.column<std::string>(0), "");
    EXPECT_EQ(select.column<Bytes>(1), Bytes{});
    EXPECT_FALSE(select.step());
}

TEST_F(StatementTest, IntegerOutsideA32BitMemberIsRefused) {
    // The nearest values outside the range on either side: 2147483648 and -2147483649.
    for (const int64_t value : {int64_t(1) << 31, -(int64_t(1) << 31) - 1}) {
        connection.execute("DELETE FROM t");
        connection.prepare("INSERT INTO t (v) VALUES (?)").bind(value).run();
        Statement select(connection, "SELECT v FROM t");
        select.step();
        EXPECT_THROW(select.column<int32_t>(0), std::out_of_range) << value;
        EXPECT_EQ(select.column<int64_t>(0), value);
    }
}

TEST_F(StatementTest, FailuresCarrySqliteCodeAndMessage) {
    try {
        connection.prepare("SELECT * FROM missing");
        FAIL();
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().category(), sqlite_category());
        // SQLite resolves table names while compiling, so the error arises in prepare, before any
        // step.
        EXPECT_EQ(error.code().value(), SQLITE_ERROR);
        EXPECT_STREQ(error.what(), "no such table: missing: SQL logic error");
    }
    connection.execute("CREATE TABLE u (v NOT NULL)");
    try {
        connection.execute("INSERT INTO u (v) SELECT NULL");
        FAIL();
    } catch (const std::system_error& error) {
        // The primary result code is expected here, not the extended one for NOT NULL.
        EXPECT_EQ(error.code().value(), SQLITE_CONSTRAINT);
    }
}

TEST(Connection, UnopenableOrForeignFilesFailWithSqliteErrors) {
    testing::TempDir dir;
    EXPECT_THROW(Connection(dir.file("missing/dir/test.db")), std::system_error);

    const std::string path = dir.write("garbage.db", std::string(4096, 'x'));
    // Opening succeeds because SQLite does not read the header until it first needs the schema,
    // which is in prepare below.
    Connection connection(path);
    try {
        connection.prepare("SELECT * FROM sqlite_master");
        FAIL();
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), SQLITE_NOTADB);
    }
}

// A read-only connection neither creates nor writes its file; a read-only
// database whose file is absent reads as the empty declared tables.
TEST(Connection, ReadOnlyOpensNothingItCouldChange) {
    testing::TempDir dir;
    const std::string path = dir.file("test.db");
    EXPECT_THROW(Connection(path, {.read_only = true}), std::system_error);
    const Schema schema{{}, {{"things", {{"id", "TEXT", false, true}}}}};
    Database absent(path, {.read_only = true}, &schema);
    Statement count(absent.connection(), R"(SELECT COUNT(*) FROM "things")");
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.column<int64_t>(0), 0);
    EXPECT_FALSE(std::filesystem::exists(path));

    // The temporary connection closes at the end of this statement, before the reader opens the
    // file.
    Connection(path).execute("CREATE TABLE things (id TEXT PRIMARY KEY NOT NULL)");
    Connection reader(path, {.read_only = true});
    try {
        reader.execute("INSERT INTO things VALUES ('a')");
        FAIL();
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), SQLITE_READONLY);
    }
    Database present(path, {.read_only = true}, &schema);
    Statement read(present.connection(), "SELECT COUNT(*) FROM things");
    EXPECT_TRUE(read.step());
}

TEST(ObserveStatements, ReportsTextAndBoundValues) {
    testing::TempDir dir;
    std::vector<std::pair<std::string, std::string>> seen;
    ObserveStatements observe(
        [&](const std::string& sql, const std::string& expanded) { seen.emplace_back(sql, expanded); });
    Connection connection(dir.file("test.db"));
    connection.execute("CREATE TABLE t (a, b)");
    connection.prepare("INSERT INTO t (a, b) VALUES (?, ?)").bind(int32_t(7), std::string("x")).run();
    // The CREATE TABLE comes first and the INSERT second; opening the connection reports nothing.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].first, "INSERT INTO t (a, b) VALUES (?, ?)");
    EXPECT_EQ(seen[1].second, "INSERT INTO t (a, b) VALUES (7, 'x')");
}

}  // namespace
}  // namespace velotone::sql
