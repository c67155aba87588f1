#include "sql/connection.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <mutex>
#include <thread>

#include "base/file_io.h"
#include "sql/error.h"
#include "sql/schema_sync.h"
#include "sql/statement.h"

namespace velotone::sql {

namespace {

std::mutex observer_mutex;
std::shared_ptr<const StatementObserver> current_observer;

std::shared_ptr<const StatementObserver> observer() {
    std::lock_guard lock(observer_mutex);
    return current_observer;
}

int trace_statement(unsigned, void*, void* statement, void* text) {
    const char* sql = static_cast<const char*>(text);
    // Statements that triggers run are reported as comments; they are not ours.
    if (!sql || std::string_view(sql).starts_with("--")) return 0;
    if (const auto notify = observer()) {
        char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        (*notify)(sql, expanded ? expanded : sql);
        sqlite3_free(expanded);
    }
    return 0;
}

// SQLite opens the database and its journals with a blocking open(): a FIFO
// in their place would wait for a writer for ever, and a device or a folder
// is no database. Absent files are SQLite's to create or to pass over.
void refuse_special_files(const std::string& path) {
    if (path.empty() || path == ":memory:") return;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        const std::string file = path + suffix;
        struct stat info {};
        if (stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            throw std::system_error(SQLITE_CANTOPEN, sqlite_category(), file + " is not a regular file");
    }
}

// SQLite's busy handler for a connection with a deadline: sleeps in short
// steps while the deadline is ahead, then gives up.
int wait_until_deadline(void* deadline, int count) {
    using namespace std::chrono;
    const auto remaining = *static_cast<const Deadline*>(deadline) - steady_clock::now();
    if (remaining <= steady_clock::duration::zero()) return 0;
    constexpr milliseconds steps[] = {1ms, 2ms, 5ms};
    std::this_thread::sleep_for(std::min<steady_clock::duration>(remaining, steps[std::min(count, 2)]));
    return 1;
}

// The first read of a file: SQLite's result code. Reading the header is
// where SQLite meets a hot journal, a locked file or a file that is no
// database.
int read_header(sqlite3* db) { return sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr); }

// Whether the database header says write-ahead log (file format versions 2).
bool write_ahead_log(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    unsigned char versions[2] = {};
    const bool read = pread(fd, versions, sizeof versions, 18) == ssize_t(sizeof versions);
    ::close(fd);
    return read && versions[0] == 2 && versions[1] == 2;
}

// SQLite's message for a file that could not be read, with the cause spelled
// out where SQLite's own text leaves it out.
std::string read_failure(sqlite3* db, const std::string& path, int code) {
    if (code == SQLITE_READONLY_ROLLBACK)
        return path + ": a writer stopped inside a commit, and its journal cannot be rolled back here";
    if ((code & 0xff) == SQLITE_CANTOPEN && write_ahead_log(path) && file_absent(path + "-shm"))
        return path +
               ": a write-ahead-log database without its -shm file, which cannot be made here "
               "(a read-only file system)";
    return sqlite3_errmsg(db);
}

// A connection waits out another's lock until `deadline` when it has one,
// else for `busy_ms`.
void wait_for_locks(sqlite3* db, Deadline* deadline, int busy_ms) {
    if (deadline)
        sqlite3_busy_handler(db, wait_until_deadline, deadline);
    else
        sqlite3_busy_timeout(db, busy_ms);
}

// Opens the file read-write without creating it, so that SQLite rolls back
// the hot journal when it reads the header; the outcome shows in the
// read-only connection that follows.
void roll_back_hot_journal(const std::string& path, Deadline* deadline, int busy_ms) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        wait_for_locks(db, deadline, busy_ms);
        read_header(db);
    }
    sqlite3_close(db);
}

}  // namespace

Connection::Connection(const std::string& path, OpenMode mode) {
    open(path, mode);
    if (mode.read_only) {
        int result = read_header(db_);
        if (result != SQLITE_OK && sqlite3_extended_errcode(db_) == SQLITE_READONLY_ROLLBACK) {
            close();
            roll_back_hot_journal(path, deadline_ ? &*deadline_ : nullptr, int(mode.busy_timeout.count()));
            open(path, mode);
            result = read_header(db_);
        }
        if (result != SQLITE_OK) {
            const int code = sqlite3_extended_errcode(db_);
            const std::string message = read_failure(db_, path, code);
            close();
            throw std::system_error(code, sqlite_category(), message);
        }
    }
    if (observer()) sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, trace_statement, nullptr);
}

void Connection::open(const std::string& path, OpenMode mode) {
    refuse_special_files(path);
    const int flags = mode.read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int result = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (result != SQLITE_OK) {
        const std::system_error error(result, sqlite_category(), db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(result));
        close();
        throw error;
    }
    deadline_ = mode.deadline;
    wait_for_locks(db_, deadline_ ? &*deadline_ : nullptr, int(mode.busy_timeout.count()));
}

void Connection::close() noexcept {
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

Connection::~Connection() { close(); }

void Connection::execute(std::string_view sql) { prepare(sql).run(); }

Statement Connection::prepare(std::string_view sql) { return Statement(*this, sql); }

int64_t Connection::last_insert_rowid() const { return sqlite3_last_insert_rowid(db_); }

int64_t Connection::changes() const { return sqlite3_changes64(db_); }

bool Connection::in_transaction() const { return sqlite3_get_autocommit(db_) == 0; }

Connection& Database::connection() {
    if (connection_) return *connection_;
    if (mode_.read_only && empty_schema_ && file_absent(path_)) {
        auto empty = std::make_unique<Connection>(":memory:");
        sync_schema(*empty, *empty_schema_, [](const std::string&) {});
        connection_ = std::move(empty);
    } else {
        connection_ = std::make_unique<Connection>(path_, mode_);
    }
    return *connection_;
}

ObserveStatements::ObserveStatements(StatementObserver observer) {
    std::lock_guard lock(observer_mutex);
    current_observer = std::make_shared<const StatementObserver>(std::move(observer));
}

ObserveStatements::~ObserveStatements() {
    std::lock_guard lock(observer_mutex);
    current_observer.reset();
}

}  // namespace velotone::sql
