/*
 * Reads whole regular files and takes their stamps. The reader opens first and then checks the
 * open descriptor, so type, size, stamp and content belong to the same file even if the path is
 * replaced meanwhile.
 */
#include "base/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace velotone {

namespace {

FileStamp stamp_of(const struct stat& info) {
    return {uint64_t(info.st_size), int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

}  // namespace

std::optional<std::string> read_regular_file(const std::string& path, FileStamp* stamp, uint64_t largest) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<std::string> result;
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (regular && stamp) *stamp = stamp_of(info);
    if (regular && uint64_t(info.st_size) <= largest) {
        // The size is fixed here: bytes appended later are not read, and an empty file gives an
        // empty string, not nullopt.
        std::string bytes(std::size_t(info.st_size), '\0');
        std::size_t filled = 0;
        while (filled < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
            if (got < 0 && errno == EINTR) continue;
            // End of file before the expected size means the file shrank; the result then stays
            // empty.
            if (got <= 0) break;
            filled += std::size_t(got);
        }
        if (filled == bytes.size()) result = std::move(bytes);
    }
    ::close(fd);
    return result;
}

// errno has meaning only after access has failed, so the order of the two tests matters.
bool file_absent(const std::string& path) { return access(path.c_str(), F_OK) != 0 && errno == ENOENT; }

std::optional<FileStamp> file_stamp(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return stamp_of(info);
}

}  // namespace velotone
