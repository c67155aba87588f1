#include "sql/connection.h"

#include <sqlite3.h>

#include <cerrno>
#include <mutex>
#include <unistd.h>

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

bool file_absent(const std::string& path) { return access(path.c_str(), F_OK) != 0 && errno == ENOENT; }

}  // namespace

Connection::Connection(const std::string& path, OpenMode mode) {
    const int flags = mode.read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int result = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (result != SQLITE_OK) {
        const std::system_error error(result, sqlite_category(), db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(result));
        sqlite3_close(db_);
        throw error;
    }
    sqlite3_busy_timeout(db_, int(mode.busy_timeout.count()));
    if (observer()) sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, trace_statement, nullptr);
}

Connection::~Connection() { sqlite3_close_v2(db_); }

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
