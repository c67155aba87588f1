#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "sql/schema.h"

namespace velotone::sql {

class Connection;

using SyncNote = std::function<void(const std::string&)>;

// Brings the database behind `connection` in line with `schema`, in one
// write transaction, without ever losing a stored row:
// - a missing table is created with its declared text;
// - missing columns that have a default are added in place; columns the
//   declaration does not know are kept when they are nullable or have a
//   default (a newer writer may own them);
// - a table that cannot be brought in line in place (a column whose key,
//   NOT NULL or default differs, a missing column without a default, an
//   unknown NOT NULL column without one) is re-created: the old table is kept
//   under the first free name of "<name>_backup", "<name>_backup1", ... with
//   every row it had, the rows that fit are copied into the new table (a
//   column the old table lacks taking its fill value), and `note` hears of
//   it. When some rows do not fit and the old table has
//   every declared column, so that it can serve as it stands, it is left as
//   it was instead;
// - every declared index is created when missing; one that cannot be made
//   (duplicate rows under a unique index) is reported through `note` and the
//   others are still made.
// A failure throws and leaves the file as it was; `note` hears only of what
// was committed.
void sync_schema(Connection& connection, const Schema& schema, const SyncNote& note);

// Remembers, per database path, whether its schema has been synchronised in
// this process.
class SchemaSyncRegistry {
public:
    // Runs `sync` unless a run for `path` has finished in this process. A run
    // that throws is not counted, so the next call runs it again. Calls for
    // the same path while one runs wait for it; other paths do not wait.
    void run_once(const std::string& path, const std::function<void()>& sync);

private:
    struct Entry {
        std::mutex running;
        bool done = false;
    };
    std::mutex mutex_;
    std::map<std::string, std::unique_ptr<Entry>> entries_;
};

struct SyncLog {
    SyncNote started;                         // before a synchronisation runs, with the path
    SyncNote note;                            // what sync_schema reports
    std::function<void(const char*)> failed;  // a failure's text
};

// Opens `path` and synchronises it through `registry`. A failure caused by
// another connection's lock leaves the path to be tried again on the next
// call and gives false; any other failure is logged and final for this
// process. Nothing is thrown.
bool sync_schema_once(SchemaSyncRegistry& registry, const std::string& path, const Schema& schema, const SyncLog& log);

}  // namespace velotone::sql
