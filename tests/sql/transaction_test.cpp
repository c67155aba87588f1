/*
 * Checks that a Transaction undoes its work at scope exit unless committed, that nesting maps to
 * savepoints, and that a lock held by another connection is reported as a transient error. Results
 * are judged by counting rows after the scopes have closed and by recording the statements sent.
 */
#include <gtest/gtest.h>

#include "sql/connection.h"
#include "sql/error.h"
#include "sql/statement.h"
#include "sql/transaction.h"
#include "support/temp_dir.h"

namespace velotone::sql {
namespace {

int64_t count_rows(Connection& connection) {
    Statement count(connection, "SELECT COUNT(*) FROM t");
    count.step();
    return count.column<int64_t>(0);
}

class TransactionTest : public ::testing::Test {
protected:
    testing::TempDir dir;
    Connection connection{dir.file("test.db")};
    void SetUp() override { connection.execute("CREATE TABLE t (v)"); }
    void insert() { connection.execute("INSERT INTO t (v) VALUES (1)"); }
};

TEST_F(TransactionTest, CommitKeepsAndScopeExitUndoes) {
    {
        Transaction transaction(connection);
        insert();
        transaction.commit();
    }
    {
        Transaction transaction(connection);
        insert();
        // Without a commit, the end of this scope rolls the insert back, leaving the one row from
        // the first block.
        EXPECT_TRUE(connection.in_transaction());
    }
    EXPECT_FALSE(connection.in_transaction());
    EXPECT_EQ(count_rows(connection), 1);
}

TEST_F(TransactionTest, NestedTransactionIsASavepointOfTheOuterOne) {
    {
        Transaction outer(connection);
        insert();
        {
            Transaction inner(connection);
            insert();
        }  // undoes only the inner insert
        EXPECT_EQ(count_rows(connection), 1);
        {
            Transaction inner(connection);
            insert();
            inner.commit();
        }
        EXPECT_TRUE(connection.in_transaction());
    }  // undoes everything, the committed savepoint included
    EXPECT_EQ(count_rows(connection), 0);

    std::vector<std::string> seen;
    ObserveStatements observe([&](const std::string& sql, const std::string&) { seen.push_back(sql); });
    // Opened after the observer is in place, so that its statements are recorded from the start.
    Connection observed(dir.file("test.db"));
    Transaction outer(observed);
    Transaction inner(observed);
    inner.commit();
    outer.commit();
    // The outermost transaction begins and commits; the nested one only sets and releases a
    // savepoint, so its commit makes nothing permanent by itself.
    EXPECT_EQ(seen, (std::vector<std::string>{"BEGIN IMMEDIATE", "SAVEPOINT \"velotone_1\"", "RELEASE \"velotone_1\"",
                                              "COMMIT"}));
}

TEST_F(TransactionTest, WriteLockHeldElsewhereFailsCleanlyAfterTheBusyTimeout) {
    Connection holder(dir.file("test.db"));
    // BEGIN IMMEDIATE takes the write lock at once, so no insert is needed to block the other
    // connection.
    Transaction held(holder);
    Connection impatient(dir.file("test.db"), {.busy_timeout = std::chrono::milliseconds(50)});
    try {
        Transaction transaction(impatient);
        FAIL();
    } catch (const std::system_error& error) {
        EXPECT_TRUE(is_transient(error)) << error.what();
    }
    // A failed begin must not leave the connection marked as inside a transaction.
    EXPECT_FALSE(impatient.in_transaction());
}

}  // namespace
}  // namespace velotone::sql
