#pragma once

#include <exception>
#include <string>
#include <system_error>

#include "base/error.h"

struct sqlite3;

namespace velotone::sql {

// SQLite result codes as standard error codes; message() is SQLite's own
// description of the code, so a thrown std::system_error reads
// "<connection message>: <code description>".
const std::error_category& sqlite_category();

// Errors of the mapping layer itself (name "ORM error").
const std::error_category& orm_category();
enum class OrmError { column_not_found = 6 };

// Throws std::system_error with `code` in the SQLite category and the
// connection's current message.
[[noreturn]] void throw_sqlite_error(sqlite3* db, int code);
[[noreturn]] void throw_orm_error(OrmError error);
// Throws the busy error (SQLITE_BUSY) of a lock that is not SQLite's own.
[[noreturn]] void throw_busy(const char* message);

// True for the failures another connection causes by holding a lock: waiting
// longer or trying again later can succeed.
bool is_transient(const std::system_error& error);

// A catalogue operation's failure as the storages report it: 400 with the
// exception's text. One that is_transient carries the busy category
// (still 400), so that callers can tell a catalogue that is only busy.
Error operation_error(const std::exception& error);
bool is_busy(const Error& error);

}  // namespace velotone::sql
