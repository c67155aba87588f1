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

// One open SQLite connection. Every connection waits for locks held by other
// connections (the profile fetcher writes the same files) up to its busy
// timeout before a statement fails with SQLITE_BUSY.
class Connection {
public:
    static constexpr std::chrono::milliseconds default_busy_timeout{3000};

    // Opens (creating when missing) the database file read-write.
    explicit Connection(const std::string& path, std::chrono::milliseconds busy_timeout = default_busy_timeout);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs a statement without parameters to its end.
    void execute(std::string_view sql);
    Statement prepare(std::string_view sql);

    int64_t last_insert_rowid() const;
    // True while a transaction is open on this connection.
    bool in_transaction() const;
    sqlite3* handle() const { return db_; }

private:
    friend class Transaction;
    sqlite3* db_ = nullptr;
    int savepoint_depth_ = 0;
};

// A database path with a connection opened on first use and closed with the
// object: what one catalogue operation works on.
class Database {
public:
    explicit Database(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }
    Connection& connection();

private:
    std::string path_;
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
