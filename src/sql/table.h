#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "sql/connection.h"
#include "sql/query.h"
#include "sql/schema.h"
#include "sql/statement.h"

namespace velotone::sql {

template <typename T>
constexpr std::string_view sql_type() {
    if constexpr (std::is_same_v<T, std::string>)
        return "TEXT";
    else if constexpr (std::is_same_v<T, Bytes>)
        return "BLOB";
    else
        return "INTEGER";
}

struct ColumnOptions {
    bool unique = false;
    bool primary_key = false;
    std::optional<int64_t> default_value = std::nullopt;
    std::optional<int64_t> fill_value = std::nullopt;  // see ColumnSpec
};

// A column mapped onto one member of a row record.
template <typename Row, typename T>
struct Column {
    using Type = T;
    ColumnSpec spec;
    T Row::*member;
};

template <typename Row, typename T>
Column<Row, T> column(std::string_view name, T Row::*member, ColumnOptions options = {}) {
    return {
        ColumnSpec{name, sql_type<T>(), options.unique, options.primary_key, options.default_value, options.fill_value},
        member};
}

// A table declaration: its columns in table order, each bound to a member of
// the row record, so rows are read and bound by column order whatever the
// member order.
template <typename Row, typename... T>
class Table {
public:
    Table(std::string_view name, Column<Row, T>... columns) : columns_(columns...) {
        spec_.name = name;
        (spec_.columns.push_back(columns.spec), ...);
    }

    const TableSpec& spec() const { return spec_; }
    std::string ref(std::string_view column) const { return column_ref(spec_, column); }
    // "t"."column" = ?
    std::string equals(std::string_view column) const { return compare(ref(column), "="); }

    // The current row of `statement`, its columns in declaration order.
    Row read(const Statement& statement) const {
        Row row{};
        int index = 0;
        std::apply(
            [&](const auto&... c) {
                ((row.*(c.member) =
                      statement.template column<typename std::remove_cvref_t<decltype(c)>::Type>(index++)),
                 ...);
            },
            columns_);
        return row;
    }

    // The key column of the current row of `statement` as text, whatever
    // else in the row can be read.
    std::string key_text(const Statement& statement) const {
        for (std::size_t i = 0; i < spec_.columns.size(); ++i)
            if (spec_.columns[i].primary_key) return statement.template column<std::string>(int(i));
        return {};
    }

    // Binds every column (with_key) or every column but the key, in
    // declaration order from parameter `first`; returns the next parameter.
    int bind(Statement& statement, const Row& row, bool with_key, int first = 1) const {
        int index = first;
        std::apply(
            [&](const auto&... c) {
                ((with_key || !c.spec.primary_key ? statement.bind_at(index++, row.*(c.member)) : void()), ...);
            },
            columns_);
        return index;
    }

    void bind_key(Statement& statement, const Row& row, int index) const {
        std::apply(
            [&](const auto&... c) { ((c.spec.primary_key ? statement.bind_at(index, row.*(c.member)) : void()), ...); },
            columns_);
    }

private:
    std::tuple<Column<Row, T>...> columns_;
    TableSpec spec_;
};

// Hears of a row passed over because it does not fit its record: the row's
// key as text and the error that reading it raised.
using RowSkipped = std::function<void(const std::string& key, const std::exception& error)>;

namespace detail {

template <typename Row, typename... T, typename... Values>
std::vector<Row> select_rows(Connection& connection, const Table<Row, T...>& table, std::string_view tail,
                             const RowSkipped* skipped, const Values&... values) {
    Statement statement(connection, with_clauses(select_text(table.spec()), {tail}));
    statement.bind(values...);
    std::vector<Row> rows;
    while (statement.step()) {
        try {
            rows.push_back(table.read(statement));
        } catch (const std::out_of_range& error) {
            if (!skipped) throw;
            (*skipped)(table.key_text(statement), error);
        }
    }
    rows.shrink_to_fit();
    return rows;
}

}  // namespace detail

// Every row of `table` that the statement select_text(table) + tail selects,
// with `values` bound in order; rows in SQLite's order. A row holding a
// number that its member cannot hold throws std::out_of_range.
template <typename Row, typename... T, typename... Values>
std::vector<Row> select_rows(Connection& connection, const Table<Row, T...>& table, std::string_view tail,
                             const Values&... values) {
    return detail::select_rows(connection, table, tail, nullptr, values...);
}

// The same for listings, where one row must not hide the others: a row that
// does not fit its record is passed over and `skipped` hears of it.
template <typename Row, typename... T, typename... Values>
std::vector<Row> select_fitting_rows(Connection& connection, const Table<Row, T...>& table, std::string_view tail,
                                     const RowSkipped& skipped, const Values&... values) {
    return detail::select_rows(connection, table, tail, &skipped, values...);
}

// INSERT without the key column; returns the new row id.
template <typename Row, typename... T>
int64_t insert_row(Connection& connection, const Table<Row, T...>& table, const Row& row) {
    Statement statement(connection, insert_text(table.spec()));
    table.bind(statement, row, false);
    statement.run();
    return connection.last_insert_rowid();
}

template <typename Row, typename... T>
void replace_row(Connection& connection, const Table<Row, T...>& table, const Row& row) {
    Statement statement(connection, replace_text(table.spec()));
    table.bind(statement, row, true);
    statement.run();
}

// Writes every column but the key of the row whose key is row's key.
template <typename Row, typename... T>
void update_row(Connection& connection, const Table<Row, T...>& table, const Row& row) {
    Statement statement(connection, update_by_key_text(table.spec()));
    table.bind_key(statement, row, table.bind(statement, row, false));
    statement.run();
}

template <typename Row, typename... T, typename Key>
void delete_row(Connection& connection, const Table<Row, T...>& table, const Key& key) {
    connection.prepare(delete_by_key_text(table.spec())).bind(key).run();
}

// UPDATE "t" SET "column" = ? WHERE ("t"."key_column" = ?)
template <typename Value, typename Key>
void update_column_where(Connection& connection, const TableSpec& table, std::string_view column, const Value& value,
                         std::string_view key_column, const Key& key) {
    const std::string condition = where(compare(column_ref(table, key_column), "="));
    connection.prepare(with_clauses(update_column_text(table, column), {condition})).bind(value, key).run();
}

// UPDATE "t" SET "column" = ? WHERE "key" = ?  -- one column of the row with that key.
template <typename Value, typename Key>
void update_column_by_key(Connection& connection, const TableSpec& table, std::string_view column, const Value& value,
                          const Key& key) {
    const std::string text = update_column_text(table, column) + " WHERE " + quote(table.key().name) + " = ?";
    connection.prepare(text).bind(value, key).run();
}

// Runs a statement that returns no rows with `values` bound in order.
template <typename... Values>
void run(Connection& connection, std::string_view sql, const Values&... values) {
    connection.prepare(sql).bind(values...).run();
}

}  // namespace velotone::sql
