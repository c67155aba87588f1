#include "sql/error.h"

#include <sqlite3.h>

namespace velotone::sql {

namespace {

class SqliteCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "sqlite"; }
    std::string message(int code) const override { return sqlite3_errstr(code); }
};

class OrmCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "ORM error"; }
    std::string message(int code) const override {
        return code == int(OrmError::column_not_found) ? "Column not found" : "Unknown ORM error";
    }
};

}  // namespace

const std::error_category& sqlite_category() {
    static const SqliteCategory category;
    return category;
}

const std::error_category& orm_category() {
    static const OrmCategory category;
    return category;
}

void throw_sqlite_error(sqlite3* db, int code) {
    throw std::system_error(code, sqlite_category(), db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
}

void throw_orm_error(OrmError error) { throw std::system_error(int(error), orm_category()); }

void throw_busy(const char* message) { throw std::system_error(SQLITE_BUSY, sqlite_category(), message); }

bool is_transient(const std::system_error& error) {
    if (error.code().category() != sqlite_category()) return false;
    const int primary = error.code().value() & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

}  // namespace velotone::sql
