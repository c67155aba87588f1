#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velotone {

// Size and modification time of a file; a cache keeps the stamp of the file
// it was made from to tell when that file has changed.
struct FileStamp {
    uint64_t size = 0;
    int64_t modified_ns = 0;
    bool operator==(const FileStamp&) const = default;
};

// Whether nothing at all is at `path` (a file that is there but cannot be
// read is not absent).
bool file_absent(const std::string& path);

// The stamp of a regular file, or nothing.
std::optional<FileStamp> file_stamp(const std::string& path);

// The whole content of a regular file, or nothing when it cannot be opened
// or read in full, is no regular file or is larger than `largest` bytes. A
// FIFO, a device or a folder in the file's place is refused at once: it is
// opened without waiting for a writer and checked before anything is read;
// so is a file that is too large. `stamp` receives the file's stamp once it
// is known to be a regular file, also when it is then refused.
std::optional<std::string> read_regular_file(const std::string& path, FileStamp* stamp = nullptr,
                                             uint64_t largest = UINT64_MAX);

}  // namespace velotone
