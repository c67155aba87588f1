/*
 * Builds SQL text from table declarations, leaving each value as a placeholder to be bound in the
 * order in which it appears. Small helpers produce quoted names, conditions and clauses, the
 * statement builders produce the statements, and with_clauses joins the two. A column name passed
 * in is looked up in the table first, so an undeclared one throws before any text is returned.
 */
#include "sql/query.h"

#include "sql/error.h"

namespace velotone::sql {

namespace {

const ColumnSpec& checked(const TableSpec& table, std::string_view column) {
    const ColumnSpec* spec = table.find(column);
    if (!spec) throw_orm_error(OrmError::column_not_found);
    return *spec;
}

std::string placeholders(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += i ? ", ?" : "?";
    return text;
}

// Pass count_columns the same with_key, or names and placeholders differ in number.
std::string column_list(const TableSpec& table, bool with_key) {
    std::string text;
    for (const auto& column : table.columns) {
        if (column.primary_key && !with_key) continue;
        if (!text.empty()) text += ", ";
        text += quote(column.name);
    }
    return text;
}

// Adds 1 for each listed column: three columns including the key give 2 without the key and 3 with
// it.
std::size_t count_columns(const TableSpec& table, bool with_key) {
    std::size_t count = 0;
    for (const auto& column : table.columns) count += with_key || !column.primary_key;
    return count;
}

}  // namespace

std::string column_ref(const TableSpec& table, std::string_view column) {
    return quote(table.name) + "." + quote(checked(table, column).name);
}

std::string column_name(const TableSpec& table, std::string_view column) { return quote(checked(table, column).name); }

std::string compare(const std::string& ref, std::string_view op) { return ref + " " + std::string(op) + " ?"; }

std::string conjunction(const std::string& left, const std::string& right) {
    return "(" + left + ") AND (" + right + ")";
}

// Binding 1 to the flag makes the condition true for every row, so one statement text serves with
// and without the filter.
std::string or_flag(const std::string& left) { return "(" + left + ") OR ?"; }

std::string where(const std::string& condition) { return "WHERE (" + condition + ")"; }

std::string order_by(const std::string& ref, Order order) {
    return "ORDER BY " + ref + (order == Order::ascending ? " ASC" : " DESC");
}

std::string select_text(const TableSpec& table) {
    std::string text = "SELECT ";
    // Result columns follow the declaration order, so result column i belongs to table.columns[i].
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (i) text += ", ";
        text += column_ref(table, table.columns[i].name);
    }
    return text + " FROM " + quote(table.name);
}

std::string select_distinct_text(const TableSpec& table, std::string_view column) {
    return "SELECT DISTINCT " + column_ref(table, column) + " FROM " + quote(table.name);
}

std::string insert_text(const TableSpec& table) {
    return "INSERT INTO " + quote(table.name) + " (" + column_list(table, false) + ") VALUES (" +
           placeholders(count_columns(table, false)) + ")";
}

std::string replace_text(const TableSpec& table) {
    return "REPLACE INTO " + quote(table.name) + " (" + column_list(table, true) + ") VALUES (" +
           placeholders(count_columns(table, true)) + ")";
}

std::string update_by_key_text(const TableSpec& table) {
    std::string text = "UPDATE " + quote(table.name) + " SET ";
    // The key may stand anywhere in the list, even first, so a flag and not the position decides
    // on the comma.
    bool first = true;
    for (const auto& column : table.columns) {
        if (column.primary_key) continue;
        if (!first) text += ", ";
        text += quote(column.name) + " = ?";
        first = false;
    }
    // The key's value is bound last, wherever the key is declared.
    return text + " WHERE " + quote(table.key().name) + " = ?";
}

// Has no WHERE of its own: unless a clause is added, it changes every row.
std::string update_column_text(const TableSpec& table, std::string_view column) {
    return "UPDATE " + quote(table.name) + " SET " + column_name(table, column) + " = ?";
}

std::string delete_text(const TableSpec& table) { return "DELETE FROM " + quote(table.name); }

std::string delete_by_key_text(const TableSpec& table) {
    return delete_text(table) + " WHERE " + quote(table.key().name) + " = ?";
}

// Empty clauses are skipped, so an optional filter or limit can be passed as an empty string.
std::string with_clauses(std::string text, std::initializer_list<std::string_view> clauses) {
    for (const auto clause : clauses) {
        if (clause.empty()) continue;
        text += ' ';
        text += clause;
    }
    return text;
}

}  // namespace velotone::sql
