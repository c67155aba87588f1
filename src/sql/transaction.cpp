#include "sql/transaction.h"

#include "sql/connection.h"
#include "sql/error.h"
#include "sql/statement.h"

namespace velotone::sql {

namespace {

std::string quote_savepoint(int depth) { return "\"velotone_" + std::to_string(depth) + "\""; }

}  // namespace

Transaction::Transaction(Connection& connection) : connection_(connection), depth_(connection.savepoint_depth_) {
    if (depth_ == 0) {
        connection_.execute("BEGIN IMMEDIATE");
    } else {
        savepoint_ = quote_savepoint(depth_);
        connection_.execute("SAVEPOINT " + savepoint_);
    }
    ++connection_.savepoint_depth_;
}

Transaction::~Transaction() {
    if (open_) roll_back();
}

void Transaction::commit() {
    connection_.execute(depth_ == 0 ? std::string("COMMIT") : "RELEASE " + savepoint_);
    open_ = false;
    --connection_.savepoint_depth_;
}

void Transaction::roll_back() noexcept {
    open_ = false;
    --connection_.savepoint_depth_;
    // SQLite may already have ended the transaction itself (some I/O and
    // memory failures do); there is nothing left to undo then.
    if (!connection_.in_transaction()) return;
    try {
        if (depth_ == 0) {
            connection_.execute("ROLLBACK");
        } else {
            connection_.execute("ROLLBACK TO " + savepoint_);
            connection_.execute("RELEASE " + savepoint_);
        }
    } catch (const std::exception&) {
        // A failed rollback leaves SQLite to undo the journal when the
        // connection closes; a destructor cannot report it.
    }
}

}  // namespace velotone::sql
