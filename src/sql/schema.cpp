#include "sql/schema.h"

#include "sql/error.h"

namespace velotone::sql {

std::string quote(std::string_view name) {
    std::string quoted = "\"";
    for (const char c : name) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

const ColumnSpec* TableSpec::find(std::string_view column) const {
    for (const auto& spec : columns)
        if (spec.name == column) return &spec;
    return nullptr;
}

const ColumnSpec& TableSpec::key() const {
    for (const auto& spec : columns)
        if (spec.primary_key) return spec;
    throw_orm_error(OrmError::column_not_found);
}

std::string column_definition(const ColumnSpec& column) {
    std::string text = quote(column.name) + " " + std::string(column.type);
    if (column.unique) text += " UNIQUE";
    if (column.primary_key) text += " PRIMARY KEY";
    if (column.default_value) text += " DEFAULT (" + std::to_string(*column.default_value) + ")";
    return text + " NOT NULL";
}

std::string create_table_text(const TableSpec& table, std::string_view name) {
    std::string text = "CREATE TABLE " + quote(name) + " (";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (i) text += ", ";
        text += column_definition(table.columns[i]);
    }
    return text + ")";
}

std::string create_index_text(const IndexSpec& index) {
    std::string text = index.unique ? "CREATE UNIQUE INDEX IF NOT EXISTS " : "CREATE INDEX IF NOT EXISTS ";
    text += quote(index.name) + " ON " + quote(index.table) + " (";
    for (std::size_t i = 0; i < index.columns.size(); ++i) {
        if (i) text += ", ";
        text += quote(index.columns[i]);
    }
    return text + ")";
}

}  // namespace velotone::sql
