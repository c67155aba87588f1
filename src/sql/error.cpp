/*
 * Gives SQLite, mapping-layer and busy failures an error category each, and turns caught
 * exceptions into the errors that operations report. Categories compare by address, so each is a
 * single function-local static. A lock failure is recognised by is_transient, marked with the busy
 * category by operation_error and found again by is_busy.
 */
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

// The product's 400 of a catalogue that another connection holds locked.
class BusyCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "catalogue busy"; }
    std::string message(int) const override { return "the catalogue is locked by another connection"; }
};

const std::error_category& busy_category() {
    static const BusyCategory category;
    return category;
}

// Busy and other failures share this value, so only the category tells them apart.
constexpr int operation_failed = 400;

}  // namespace

const std::error_category& sqlite_category() {
    static const SqliteCategory category;
    return category;
}

const std::error_category& orm_category() {
    static const OrmCategory category;
    return category;
}

// The connection's message is that of its latest call, so throw before making another one on it. A
// null db falls back to the code's general description.
void throw_sqlite_error(sqlite3* db, int code) {
    throw std::system_error(code, sqlite_category(), db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
}

void throw_orm_error(OrmError error) { throw std::system_error(int(error), orm_category()); }

void throw_busy(const char* message) { throw std::system_error(SQLITE_BUSY, sqlite_category(), message); }

bool is_transient(const std::system_error& error) {
    if (error.code().category() != sqlite_category()) return false;
    // Extended result codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT, 517,
    // masks to 5, SQLITE_BUSY.
    const int primary = error.code().value() & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

Error operation_error(const std::exception& error) {
    // Null for an exception that is not a std::system_error, which then becomes the plain 400.
    const auto* sqlite = dynamic_cast<const std::system_error*>(&error);
    if (sqlite && is_transient(*sqlite)) return Error(std::error_code(operation_failed, busy_category()), error.what());
    return Error(operation_failed, error.what());
}

bool is_busy(const Error& error) { return error.error_code().category() == busy_category(); }

}  // namespace velotone::sql
