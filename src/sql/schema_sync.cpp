#include "sql/schema_sync.h"

#include <sqlite3.h>

#include <algorithm>
#include <ranges>
#include <string>
#include <vector>

#include "sql/connection.h"
#include "sql/error.h"
#include "sql/statement.h"
#include "sql/transaction.h"

namespace velotone::sql {

namespace {

// A column as the file declares it (PRAGMA table_xinfo).
struct CurrentColumn {
    std::string name;
    bool not_null;
    bool has_default;
    int64_t key_position;
    bool hidden;
};

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && sqlite3_strnicmp(a.data(), b.data(), int(a.size())) == 0;
}

bool table_exists(Connection& connection, std::string_view name) {
    Statement statement(connection, R"(SELECT COUNT(*) FROM "sqlite_master" WHERE (("type" = ?) AND ("name" = ?)))");
    statement.bind(std::string_view("table"), name);
    return statement.step() && statement.column<int64_t>(0) > 0;
}

std::vector<CurrentColumn> current_columns(Connection& connection, std::string_view table) {
    Statement statement(connection, "PRAGMA table_xinfo(" + quote(table) + ")");
    std::vector<CurrentColumn> columns;
    while (statement.step())
        columns.push_back({statement.column<std::string>(1), statement.column<bool>(3), !statement.is_null(4),
                           statement.column<int64_t>(5), statement.column<bool>(6)});
    return columns;
}

const CurrentColumn* find_current(const std::vector<CurrentColumn>& columns, std::string_view name) {
    const auto it = std::ranges::find_if(columns, [&](const auto& c) { return same_name(c.name, name); });
    return it == columns.end() ? nullptr : &*it;
}

bool agrees(const ColumnSpec& declared, const CurrentColumn& current) {
    return current.not_null && current.has_default == declared.default_value.has_value() &&
           current.key_position == (declared.primary_key ? 1 : 0) && !current.hidden;
}

bool is_declared(const TableSpec& table, std::string_view name) {
    return std::ranges::any_of(table.columns, [&](const auto& c) { return same_name(c.name, name); });
}

// The first of "<name>_backup", "<name>_backup1", "<name>_backup2", ...
// that no table, index or view of the file is called (names compare without
// regard to case), so that every earlier backup stays.
std::string free_backup_name(Connection& connection, std::string_view table) {
    const std::string base = std::string(table) + "_backup";
    std::string name = base;
    for (int n = 1;; ++n) {
        Statement taken(connection, R"(SELECT COUNT(*) FROM "sqlite_master" WHERE ("name" = ? COLLATE NOCASE))");
        taken.bind(name);
        if (taken.step() && taken.column<int64_t>(0) == 0) return name;
        name = base + std::to_string(n);
    }
}

int64_t row_count(Connection& connection, std::string_view table) {
    Statement count(connection, "SELECT COUNT(*) FROM " + quote(table));
    return count.step() ? count.column<int64_t>(0) : 0;
}

// Re-creates `table` in one savepoint: the old table is renamed to a free
// backup name and keeps every row it had, and the rows that fit the new
// declaration are copied over (a row that breaks a NOT NULL or a unique
// constraint does not). When some rows do not fit and the old table still
// has every declared column, so that it can serve as it stands, the
// savepoint is rolled back and the table stays as it was. A failure of any
// statement rolls everything back and is thrown.
void rebuild_table(Connection& connection, const Schema& schema, const TableSpec& table,
                   const std::vector<CurrentColumn>& current, bool has_every_column, const SyncNote& note) {
    Transaction rebuild(connection);
    const std::string backup = free_backup_name(connection, table.name);
    // Declared index names move with the old table; free them for the new one.
    for (const auto& index : schema.indexes)
        if (index.table == table.name) connection.execute("DROP INDEX IF EXISTS " + quote(index.name));
    connection.execute("ALTER TABLE " + quote(table.name) + " RENAME TO " + quote(backup));
    connection.execute(create_table_text(table, table.name));

    // The columns both tables have, and those the old one lacks that take
    // their fill value.
    std::string columns, values;
    for (const auto& column : table.columns) {
        const bool stored = find_current(current, column.name) != nullptr;
        if (!stored && !column.fill_value) continue;
        if (!columns.empty()) columns += ", ", values += ", ";
        columns += quote(column.name);
        values += stored ? quote(column.name) : std::to_string(*column.fill_value);
    }
    int64_t copied = 0;
    if (!columns.empty()) {
        connection.execute("INSERT OR IGNORE INTO " + quote(table.name) + " (" + columns + ") SELECT " + values +
                           " FROM " + quote(backup));
        copied = connection.changes();
    }
    const int64_t stored = row_count(connection, backup);
    const std::string name(table.name);
    const std::string left = std::to_string(stored - copied) + " of " + std::to_string(stored) + " rows";
    if (copied < stored && has_every_column) {
        note("table " + name + " kept as it was: " + left + " do not fit its declared layout");
        return;  // the savepoint rolls back
    }
    rebuild.commit();
    note("table " + name + " re-created; its previous rows are kept in " + backup);
    if (copied < stored) note(left + " of " + backup + " do not fit table " + name + " and are only there");
}

void sync_table(Connection& connection, const Schema& schema, const TableSpec& table, const SyncNote& note) {
    if (!table_exists(connection, table.name)) {
        connection.execute(create_table_text(table, table.name));
        return;
    }
    const auto current = current_columns(connection, table.name);
    bool rebuild = false;
    std::vector<const ColumnSpec*> missing;
    for (const auto& column : table.columns) {
        const CurrentColumn* found = find_current(current, column.name);
        if (found) {
            rebuild |= !agrees(column, *found);
        } else {
            missing.push_back(&column);
            rebuild |= !column.default_value;
        }
    }
    for (const auto& column : current)
        if (!is_declared(table, column.name) && !column.hidden && column.not_null && !column.has_default)
            rebuild = true;  // new rows could never be written
    if (rebuild) return rebuild_table(connection, schema, table, current, missing.empty(), note);
    for (const ColumnSpec* column : missing)
        connection.execute("ALTER TABLE " + quote(table.name) + " ADD COLUMN " + column_definition(*column));
}

void sync_index(Connection& connection, const IndexSpec& index, const SyncNote& note) {
    Transaction attempt(connection);
    try {
        connection.execute(create_index_text(index));
        attempt.commit();
    } catch (const std::system_error& error) {
        if (is_transient(error)) throw;
        note("index " + std::string(index.name) + " not created: " + error.what());
    }
}

}  // namespace

void sync_schema(Connection& connection, const Schema& schema, const SyncNote& note) {
    // What was done is told once it is committed: a failure undoes all of it.
    std::vector<std::string> done;
    const SyncNote keep = [&](const std::string& text) { done.push_back(text); };
    Transaction transaction(connection);
    for (const auto& table : schema.tables | std::views::reverse) sync_table(connection, schema, table, keep);
    for (const auto& index : schema.indexes | std::views::reverse) sync_index(connection, index, keep);
    transaction.commit();
    for (const std::string& text : done) note(text);
}

void SchemaSyncRegistry::run_once(const std::string& path, const std::function<void()>& sync) {
    Entry* entry;
    {
        std::lock_guard lock(mutex_);
        auto& slot = entries_[path];
        if (!slot) slot = std::make_unique<Entry>();
        entry = slot.get();
    }
    std::lock_guard running(entry->running);
    if (entry->done) return;
    sync();
    entry->done = true;
}

bool sync_schema_once(SchemaSyncRegistry& registry, const std::string& path, const Schema& schema, const SyncLog& log) {
    try {
        registry.run_once(path, [&] {
            try {
                if (log.started) log.started(path);
                Connection connection(path);
                sync_schema(connection, schema, log.note);
            } catch (const std::system_error& error) {
                if (is_transient(error)) throw;
                log.failed(error.what());
            } catch (const std::exception& error) {
                log.failed(error.what());
            }
        });
        return true;
    } catch (const std::exception& error) {
        log.failed(error.what());
        return false;
    }
}

}  // namespace velotone::sql
