/*
 * Stamps both files, since a write-ahead commit may touch only the log.
 */
#include "sql/change_stamp.h"

namespace velotone::sql {

ChangeStamp change_stamp(const std::string& db_path) { return {file_stamp(db_path), file_stamp(db_path + "-wal")}; }

}  // namespace velotone::sql
