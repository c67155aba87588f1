/*
 * Copies files, creates directory chains and wraps access checks as Error values. The directory
 * helper reports through plain integers, which ensure_directory turns into code 605 with a message
 * naming the path.
 */
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "base/utility.h"

namespace velotone {

bool copy_file(const char* source, const char* destination) {
    std::ifstream in(source, std::ios::binary);
    if (!in) return false;

    // Copy into a sibling temporary file and rename it over the destination,
    // so the destination is either the old file or the complete copy.
    const std::string temporary = std::string(destination) + ".copy-XXXXXX";
    // mkstemp overwrites the six X characters in place, so it needs a writable string. Keeping the
    // temporary beside the destination keeps the rename within one directory.
    std::string name = temporary;
    const int fd = mkstemp(name.data());
    if (fd < 0) return false;
    close(fd);

    bool copied;
    {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out << in.rdbuf();
        // Buffered write errors show up only once flushed, so this must come before the state is
        // read.
        out.flush();
        copied = out.good() && !in.bad() && !in.fail();
    }
    if (!copied || std::rename(name.c_str(), destination) != 0) {
        std::remove(name.c_str());
        return false;
    }
    return true;
}

namespace {

// Lets callers tell a missing path from one taken by something else. stat follows links, so a link
// to a directory counts as a directory.
bool is_directory(const char* path, bool& exists) {
    struct stat info {};
    exists = stat(path, &info) == 0;
    return exists && S_ISDIR(info.st_mode);
}

}  // namespace

int make_directories(const char* path, mode_t mode) {
    constexpr std::size_t max_length = 256;
    const std::size_t length = strnlen(path, max_length);
    if (length == 0 || length >= max_length) return -1;

    char buffer[max_length];
    std::memcpy(buffer, path, length + 1);
    if (buffer[length - 1] == '/') buffer[length - 1] = '\0';

    bool exists = false;
    if (is_directory(buffer, exists)) return 0;

    // Cuts the path at each slash in turn: "a/b/c" handles "a", then "a/b", and leaves "c" for the
    // code after the loop. Starting at the second character keeps a leading slash from yielding an
    // empty path.
    for (char* p = buffer + 1; *p; ++p) {
        if (*p != '/') continue;
        *p = '\0';
        const bool directory = is_directory(buffer, exists);
        if (exists && !directory) return -1;
        // EEXIST is accepted because another process may create the directory between the check
        // and this call.
        if (!exists && mkdir(buffer, mode) != 0 && errno != EEXIST) return -1;
        *p = '/';
    }

    if (is_directory(buffer, exists)) return 0;
    if (exists) return -1;
    return mkdir(buffer, mode) == 0 ? 0 : -1;
}

Error check_file_access(const std::string& path, int mode) {
    if (access(path.c_str(), mode) != 0)
        return Error(605,
                     error_message_format("File %s could not be found or has no certain permissions", path.c_str()));
    return Error();
}

Error ensure_directory(const std::string& path) {
    if (make_directories(path.c_str(), 0755) != 0)
        return Error(605, error_message_format("Directory %s could not be found or user has no certain permissions",
                                               path.c_str()));
    return Error();
}

}  // namespace velotone
