#pragma once

#include <optional>
#include <string>

#include "base/file_io.h"

namespace velotone::sql {

// Tells whether a database file has changed: the stamps of the file and of
// its write-ahead log ("<file>-wal"). Taking it opens no file and takes no
// lock.
struct ChangeStamp {
    std::optional<FileStamp> file;
    std::optional<FileStamp> log;
    bool operator==(const ChangeStamp&) const = default;
};

ChangeStamp change_stamp(const std::string& db_path);

}  // namespace velotone::sql
