#include "sql/statement.h"

#include <sqlite3.h>

#include <limits>
#include <stdexcept>

#include "base/error.h"
#include "sql/connection.h"
#include "sql/error.h"

namespace velotone::sql {

Statement::Statement(Connection& connection, std::string_view sql) : connection_(&connection) {
    const int result = sqlite3_prepare_v2(connection.handle(), sql.data(), int(sql.size()), &statement_, nullptr);
    if (result != SQLITE_OK) throw_sqlite_error(connection.handle(), result);
}

Statement::~Statement() { sqlite3_finalize(statement_); }

Statement::Statement(Statement&& other) noexcept : connection_(other.connection_), statement_(other.statement_) {
    other.statement_ = nullptr;
}

bool Statement::step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    throw_sqlite_error(connection_->handle(), result);
}

void Statement::run() {
    if (step()) throw std::system_error(SQLITE_MISUSE, sqlite_category(), "statement returned a row");
}

void Statement::check_bind(int result) {
    if (result != SQLITE_OK) throw_sqlite_error(connection_->handle(), result);
}

void Statement::bind_int32(int index, int32_t value) { check_bind(sqlite3_bind_int(statement_, index, value)); }

void Statement::bind_int64(int index, int64_t value) { check_bind(sqlite3_bind_int64(statement_, index, value)); }

void Statement::bind_text(int index, std::string_view value) {
    check_bind(sqlite3_bind_text64(statement_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void Statement::bind_blob(int index, const Bytes& value) {
    if (value.empty())
        check_bind(sqlite3_bind_zeroblob(statement_, index, 0));
    else
        check_bind(sqlite3_bind_blob64(statement_, index, value.data(), value.size(), SQLITE_TRANSIENT));
}

int Statement::column_count() const { return sqlite3_column_count(statement_); }

bool Statement::is_null(int index) const { return sqlite3_column_type(statement_, index) == SQLITE_NULL; }

int64_t Statement::column_int64(int index) const { return sqlite3_column_int64(statement_, index); }

int32_t Statement::column_int32(int index) const {
    const int64_t value = column_int64(index);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        const char* name = sqlite3_column_name(statement_, index);
        throw std::out_of_range(string_format("Column %s holds %lld, outside the 32-bit range", name ? name : "?",
                                              static_cast<long long>(value)));
    }
    return int32_t(value);
}

std::string Statement::column_text(int index) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
    return text ? std::string(text) : std::string();
}

Bytes Statement::column_blob(int index) const {
    const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(statement_, index));
    const int size = sqlite3_column_bytes(statement_, index);
    return bytes && size > 0 ? Bytes(bytes, bytes + size) : Bytes();
}

}  // namespace velotone::sql
