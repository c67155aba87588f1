#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace velotone::sql {

class Statement;
struct Schema;

using Deadline = std::chrono::steady_clock::time_point;

// How a connection opens its file. Every connection waits for locks held by
// other connections (the profile fetcher writes the same files) up to its
// busy timeout before a statement fails with SQLITE_BUSY.
struct OpenMode {
    static constexpr std::chrono::milliseconds default_busy_timeout{3000};
    // What a look-up on the render path waits in all, so that a frame does
    // not stall while the profile fetcher writes.
    static constexpr std::chrono::milliseconds render_busy_timeout{40};

    // Read-only opens the file with SQLite's read-only flag: nothing is
    // created, and nothing is written but the rollback of a writer that
    // stopped inside a commit (see Connection). Otherwise the file is opened
    // read-write and created when it is missing.
    bool read_only = false;
    // Each statement's wait for another connection's lock.
    std::chrono::milliseconds busy_timeout = default_busy_timeout;
    // When set, the one moment at which every wait of the connection ends,
    // however many statements wait: the bound of a whole operation.
    std::optional<Deadline> deadline = std::nullopt;
};

// One open SQLite connection. Nothing but a regular file (or a file that does
// not exist yet) is handed to SQLite, as database or as one of its journals:
// SQLite opens them waiting, and a FIFO in their place would hang the caller.
// A read-only connection reads the file once when it opens; when a writer
// stopped inside a commit and left its rollback journal behind (a "hot"
// journal, which SQLite rolls back only on a writable connection), the file
// is opened read-write once, so that SQLite rolls it back, and then read
// read-only as before: the rows read are the committed ones. Failures throw
// std::system_error with SQLite's result code.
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
    void open(const std::string& path, OpenMode mode);
    void close() noexcept;

    sqlite3* db_ = nullptr;
    std::optional<Deadline> deadline_;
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
