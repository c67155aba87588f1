/*
 * Checks the SQL text composed from a table declaration, then runs that SQL against a real
 * database to move Item objects in and out. Both halves share the one declaration returned by
 * items(), whose name contains a quote and whose columns are ordered unlike the members, so faulty
 * quoting or a mix-up of positions shows. The text tests need no database; the row tests create
 * the table from the declaration first.
 */
#include <gtest/gtest.h>

#include "sql/error.h"
#include "sql/table.h"
#include "support/temp_dir.h"

namespace velotone::sql {
namespace {

struct Item {
    int32_t index = -1;
    std::string name;
    uint64_t key = 0;
    bool flag = false;
    Bytes data;
};

// Member order differs from column order on purpose.
const Table<Item, std::string, int32_t, uint64_t, Bytes, bool>& items() {
    // Built once, on the first call, and shared by the tests. The template arguments after Item
    // follow the order of the columns, not of the members.
    static const Table<Item, std::string, int32_t, uint64_t, Bytes, bool> table(
        "it\"ems", column("name", &Item::name), column("index", &Item::index, {.unique = true, .primary_key = true}),
        column("key", &Item::key), column("data", &Item::data), column("flag", &Item::flag, {.default_value = 1}));
    return table;
}

TEST(QueryText, IsComposedFromTheDeclaration) {
    const TableSpec& spec = items().spec();
    const std::string flag = compare(column_ref(spec, "flag"), "=");
    const std::string key = compare(column_ref(spec, "key"), ">=");
    const std::string name = compare(column_ref(spec, "name"), "<=");
    // Three things to keep when changing these texts: the insert leaves out the primary key so
    // that SQLite assigns it, the replace names it, and the update binds it last, after the SET
    // values. A quote inside an identifier is doubled.
    const std::pair<std::string, std::string> cases[] = {
        {select_text(spec),
         R"(SELECT "it""ems"."name", "it""ems"."index", "it""ems"."key", "it""ems"."data", "it""ems"."flag" FROM "it""ems")"},
        {select_distinct_text(spec, "key"), R"(SELECT DISTINCT "it""ems"."key" FROM "it""ems")"},
        {insert_text(spec), R"(INSERT INTO "it""ems" ("name", "key", "data", "flag") VALUES (?, ?, ?, ?))"},
        {replace_text(spec),
         R"(REPLACE INTO "it""ems" ("name", "index", "key", "data", "flag") VALUES (?, ?, ?, ?, ?))"},
        {update_by_key_text(spec),
         R"(UPDATE "it""ems" SET "name" = ?, "key" = ?, "data" = ?, "flag" = ? WHERE "index" = ?)"},
        {update_column_text(spec, "flag"), R"(UPDATE "it""ems" SET "flag" = ?)"},
        {delete_text(spec), R"(DELETE FROM "it""ems")"},
        {delete_by_key_text(spec), R"(DELETE FROM "it""ems" WHERE "index" = ?)"},
        {where(or_flag(flag)), R"(WHERE (("it""ems"."flag" = ?) OR ?))"},
        {where(conjunction(or_flag(flag), key, name)),
         R"(WHERE (((("it""ems"."flag" = ?) OR ?) AND ("it""ems"."key" >= ?)) AND ("it""ems"."name" <= ?)))"},
        {order_by(column_ref(spec, "name"), Order::descending), R"(ORDER BY "it""ems"."name" DESC)"},
        {with_clauses("SELECT 1", {"", "WHERE (x)", "LIMIT ?"}), "SELECT 1 WHERE (x) LIMIT ?"},
        {create_table_text(spec, "it\"ems"),
         R"(CREATE TABLE "it""ems" ("name" TEXT NOT NULL, "index" INTEGER UNIQUE PRIMARY KEY NOT NULL, "key" INTEGER NOT NULL, "data" BLOB NOT NULL, "flag" INTEGER DEFAULT (1) NOT NULL))"},
        {create_index_text({"idx", "it\"ems", {"key", "name"}, true}),
         R"(CREATE UNIQUE INDEX IF NOT EXISTS "idx" ON "it""ems" ("key", "name"))"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(text, expected);
}

TEST(QueryText, UndeclaredColumnIsAMappingError) {
    try {
        column_ref(items().spec(), "missing");
        FAIL();
    } catch (const std::system_error& error) {
        // The failure comes from the mapping layer while text is composed, so it carries that
        // layer's category and not SQLite's.
        EXPECT_EQ(error.code().category(), orm_category());
        EXPECT_EQ(error.code().value(), 6);
        EXPECT_STREQ(error.what(), "Column not found");
    }
}

TEST(Table, RowsRoundTripByColumnOrder) {
    testing::TempDir dir;
    Connection connection(dir.file("test.db"));
    connection.execute(create_table_text(items().spec(), "it\"ems"));
    // The index of -1 is not written, since the insert omits that column; the key lies above the
    // signed 64-bit range.
    const Item first{-1, "first", 12017230369643759936ULL, true, {1, 2}};
    const int64_t id = insert_row(connection, items(), first);
    // Replacing writes the index given here. In the empty table the first id is 1, so this row
    // gets 6 and does not collide with it.
    Item second{int32_t(id) + 5, "second", 7, false, {}};
    replace_row(connection, items(), second);

    auto rows = select_rows(connection, items(), order_by(items().ref("name"), Order::ascending));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].index, id);
    EXPECT_EQ(rows[0].name, first.name);
    EXPECT_EQ(rows[0].key, first.key);
    EXPECT_EQ(rows[0].flag, first.flag);
    EXPECT_EQ(rows[0].data, first.data);
    EXPECT_EQ(rows[1].index, second.index);

    second.name = "changed";
    second.data = {9};
    // The row is found by its index, so that member must still hold the stored key while the
    // others change.
    update_row(connection, items(), second);
    delete_row(connection, items(), rows[0].index);
    // The comparison ends in a placeholder, which the trailing argument fills.
    rows = select_rows(connection, items(), where(compare(items().ref("key"), "=")), uint64_t(7));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "changed");
    EXPECT_EQ(rows[0].data, Bytes{9});
    EXPECT_TRUE(select_rows(connection, items(), where(compare(items().ref("key"), "=")), first.key).empty());
}

// A listing reads around a row whose number its member cannot hold; the
// plain reading refuses the whole result.
TEST(Table, FittingRowsPassOverARowThatDoesNotFit) {
    testing::TempDir dir;
    Connection connection(dir.file("test.db"));
    connection.execute(create_table_text(items().spec(), "it\"ems"));
    // Raw SQL is needed because an Item cannot hold 3000000000; the 32-bit limit is 2147483647.
    // The flag is left out and takes its default of 1.
    connection.execute(R"(INSERT INTO "it""ems" ("index", name, key, data) VALUES (1, 'a', 1, x''), )"
                       R"((3000000000, 'b', 2, x''), (5, 'c', 3, x''))");
    const std::string by_name = order_by(items().ref("name"), Order::ascending);

    std::vector<std::string> skipped;
    const auto rows = select_fitting_rows(
        connection, items(), by_name,
        [&](const std::string& key, const std::exception& error) { skipped.push_back(key + ": " + error.what()); });
    // The row after the bad one is still delivered, so reading goes on past the failure.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "a");
    EXPECT_EQ(rows[1].name, "c");
    EXPECT_EQ(skipped,
              (std::vector<std::string>{"3000000000: Column index holds 3000000000, outside the 32-bit range"}));
    EXPECT_THROW(select_rows(connection, items(), by_name), std::out_of_range);
}

}  // namespace
}  // namespace velotone::sql
