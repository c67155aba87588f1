#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;

namespace velotone::sql {

class Statement;
struct Schema;

// How a connection opens its file. Every connection waits for locks held by
// other connections (the profile fetcher writes the same files) up to its
// busy timeout before a statement fails with SQLITE_BUSY.
struct OpenMode {
    static constexpr std::chrono::milliseconds default_busy_timeout{3000};
    // What a look-up on the render path waits, so that a frame does not
    // stall while the profile fetcher writes.
    static constexpr std::chrono::milliseconds render_busy_timeout{40};

    // Read-only opens the file with SQLite's read-only flag: nothing is ever
    // created or written. Otherwise the file is opened read-write and created
    // when it is missing.
    bool read_only = false;
    std::chrono::milliseconds busy_timeout = default_busy_timeout;
};

// One open SQLite connection.
class Connection {
public:
    explicit Connection(const std::string& path, OpenMode mode = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs a statement without parameters to its end.
    void execute(std::string_view sql);
    Statement prepare(std::string_view sql);

    int64_t last_insert_rowid() const;
    // The rows the last INSERT, UPDATE or DELETE changed.
    int64_t changes() const;
    // True while a transaction is open on this connection.
    bool in_transaction() const;
    sqlite3* handle() const { return db_; }

private:
    friend class Transaction;
    sqlite3* db_ = nullptr;
    int savepoint_depth_ = 0;
};

// A database path with a connection opened on first use and closed with the
// object: what one catalogue operation works on. A read-only database whose
// file does not exist reads as empty: its connection is an in-memory
// database holding the tables and indexes of `empty_schema`, which must
// outlive the object.
class Database {
public:
    explicit Database(std::string path, OpenMode mode = {}, const Schema* empty_schema = nullptr)
        : path_(std::move(path)), mode_(mode), empty_schema_(empty_schema) {}
    const std::string& path() const { return path_; }
    Connection& connection();

private:
    std::string path_;
    OpenMode mode_;
    const Schema* empty_schema_;
    std::unique_ptr<Connection> connection_;
};

// Receives the text of every statement that starts running on a connection
// opened while the observer is installed, with its bound values written in
// ("expanded"). Diagnostics and tests use it to see what reaches SQLite.
using StatementObserver = std::function<void(const std::string& sql, const std::string& expanded)>;

class ObserveStatements {
public:
    explicit ObserveStatements(StatementObserver observer);
    ~ObserveStatements();
    ObserveStatements(const ObserveStatements&) = delete;
    ObserveStatements& operator=(const ObserveStatements&) = delete;
};

}  // namespace velotone::sql
