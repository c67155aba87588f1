#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velotone::sql {

// A name as an SQL identifier: in double quotes, inner double quotes doubled.
std::string quote(std::string_view name);

// One declared column. Every column is NOT NULL.
struct ColumnSpec {
    std::string_view name;
    std::string_view type;  // "TEXT", "INTEGER" or "BLOB"
    bool unique = false;
    bool primary_key = false;
    std::optional<int64_t> default_value = std::nullopt;
    // For a column without a default whose value its owner recomputes: what
    // rows copied from a table that lacks the column take, so that they
    // come across when the table is re-created.
    std::optional<int64_t> fill_value = std::nullopt;
};

struct TableSpec {
    std::string_view name;
    std::vector<ColumnSpec> columns;  // declaration order

    const ColumnSpec* find(std::string_view column) const;
    const ColumnSpec& key() const;  // the primary-key column
};

struct IndexSpec {
    std::string_view name;
    std::string_view table;
    std::vector<std::string_view> columns;
    bool unique = false;
};

// Tables and indexes in declaration order. Synchronisation walks both lists
// backwards, tables first.
struct Schema {
    std::vector<IndexSpec> indexes;
    std::vector<TableSpec> tables;
};

// "name" TYPE [UNIQUE] [PRIMARY KEY] [DEFAULT (v)] NOT NULL
std::string column_definition(const ColumnSpec& column);
// CREATE TABLE "name" (definitions)
std::string create_table_text(const TableSpec& table, std::string_view name);
// CREATE [UNIQUE ]INDEX IF NOT EXISTS "name" ON "table" ("column", ...)
std::string create_index_text(const IndexSpec& index);

}  // namespace velotone::sql
