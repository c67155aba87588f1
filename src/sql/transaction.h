#pragma once

#include <string>

namespace velotone::sql {

class Connection;

// A write transaction. The outermost one starts with BEGIN IMMEDIATE, so it
// takes the file's write lock first (waiting out the busy timeout) and can
// never fail half-way for a lock; one opened while another is open on the
// same connection is a savepoint inside it. Leaving the scope without
// commit() undoes every change made since it was opened.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    void roll_back() noexcept;

    Connection& connection_;
    int depth_;
    std::string savepoint_;
    bool open_ = true;
};

}  // namespace velotone::sql
