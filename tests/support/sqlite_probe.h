#pragma once

#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <vector>

// Direct looks into a catalogue file from the test's own connection, as
// another process (the profile fetcher) would see it.
namespace velotone::testing {

using SqlRows = std::vector<std::vector<std::string>>;

class SqliteProbe {
public:
    explicit SqliteProbe(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    ~SqliteProbe() { sqlite3_close(db_); }
    SqliteProbe(const SqliteProbe&) = delete;
    SqliteProbe& operator=(const SqliteProbe&) = delete;

    // Runs `sql`; every column of every row as text ("" for NULL). A failure
    // gives one row holding "error: " and SQLite's message.
    SqlRows query(const std::string& sql) {
        SqlRows rows;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return {{"error: " + std::string(sqlite3_errmsg(db_))}};
        int result;
        while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
            rows.emplace_back();
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                rows.back().push_back(text ? text : "");
            }
        }
        if (result != SQLITE_DONE) rows = {{"error: " + std::string(sqlite3_errmsg(db_))}};
        sqlite3_finalize(statement);
        return rows;
    }
    void execute(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string text = message ? message : "?";
            sqlite3_free(message);
            throw std::runtime_error(text + " in " + sql);
        }
    }
    // Writes a blob into one column of the rows matching `where`.
    void set_blob(const std::string& table, const std::string& column, const std::vector<uint8_t>& bytes,
                  const std::string& where) {
        sqlite3_stmt* statement = nullptr;
        const std::string sql = "UPDATE " + table + " SET " + column + " = ? WHERE " + where;
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr);
        sqlite3_bind_blob(statement, 1, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
        sqlite3_step(statement);
        sqlite3_finalize(statement);
    }
    // The table and index definitions, in creation order, with any clock
    // reading stored as a column default written "T".
    SqlRows schema() {
        SqlRows rows = query("SELECT type, name, ifnull(sql, '') FROM sqlite_master ORDER BY rowid");
        for (auto& row : rows) row[2] = without_clock(row[2]);
        return rows;
    }
    static std::string without_clock(const std::string& sql) {
        const std::string marker = "DEFAULT (";
        std::string text;
        std::size_t from = 0;
        for (std::size_t at; (at = sql.find(marker, from)) != std::string::npos;) {
            const std::size_t value = at + marker.size();
            const std::size_t end = sql.find(')', value);
            text.append(sql, from, value - from);
            text.append(end - value >= 9 ? std::string_view("T") : std::string_view(sql).substr(value, end - value));
            from = end;
        }
        return text.append(sql, from);
    }

private:
    sqlite3* db_ = nullptr;
};

// Sets (or clears) an environment variable for the life of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment() { unsetenv(name_); }

private:
    const char* name_;
};

}  // namespace velotone::testing
