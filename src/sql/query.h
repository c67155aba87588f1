#pragma once

#include <string>
#include <string_view>

#include "sql/schema.h"

// Statement texts composed from table declarations. Only declared names and
// fixed keywords ever enter a text; every value is a "?" parameter.
namespace velotone::sql {

// "table"."column"; a column the table does not declare throws the
// "Column not found" mapping error.
std::string column_ref(const TableSpec& table, std::string_view column);
// "column" alone, checked the same way.
std::string column_name(const TableSpec& table, std::string_view column);

// <ref> <op> ?
std::string compare(const std::string& ref, std::string_view op);
// (left) AND (right); more operands are joined from the left.
std::string conjunction(const std::string& left, const std::string& right);
template <typename... More>
std::string conjunction(const std::string& left, const std::string& right, const More&... more) {
    return conjunction(conjunction(left, right), more...);
}
// (left) OR ?  -- the right operand is a bound flag.
std::string or_flag(const std::string& left);
// WHERE (condition)
std::string where(const std::string& condition);
enum class Order { ascending, descending };
// ORDER BY <ref> ASC|DESC
std::string order_by(const std::string& ref, Order order);
inline constexpr std::string_view limit_clause = "LIMIT ?";

// SELECT "t"."c1", "t"."c2", ... FROM "t"
std::string select_text(const TableSpec& table);
// SELECT DISTINCT "t"."c" FROM "t"
std::string select_distinct_text(const TableSpec& table, std::string_view column);
// INSERT INTO "t" (<every column but the key>) VALUES (?, ...)
std::string insert_text(const TableSpec& table);
// REPLACE INTO "t" (<every column>) VALUES (?, ...)
std::string replace_text(const TableSpec& table);
// UPDATE "t" SET "c" = ?, ... (every column but the key) WHERE "key" = ?
std::string update_by_key_text(const TableSpec& table);
// UPDATE "t" SET "column" = ?
std::string update_column_text(const TableSpec& table, std::string_view column);
// DELETE FROM "t"
std::string delete_text(const TableSpec& table);
// DELETE FROM "t" WHERE "key" = ?
std::string delete_by_key_text(const TableSpec& table);

// text, then a blank and each non-empty clause
std::string with_clauses(std::string text, std::initializer_list<std::string_view> clauses);

}  // namespace velotone::sql
