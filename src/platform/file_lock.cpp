#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace velotone::platform {

namespace {

bool same_file(int fd, const std::string& path) {
    struct stat opened {
    }, current{};
    if (fstat(fd, &opened) != 0 || stat(path.c_str(), &current) != 0) return false;
    return opened.st_dev == current.st_dev && opened.st_ino == current.st_ino;
}

int lock_wait(int fd) {
    int result;
    do result = flock(fd, LOCK_EX);
    while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace

FileLock::FileLock(const std::string& path, bool create) {
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    for (;;) {
        // Never created through a symbolic link: a link in the file's place
        // is locked where it leads, when that exists.
        int fd = open(path.c_str(), flags | (create ? O_CREAT | O_NOFOLLOW : 0), 0666);
        if (fd < 0 && create && errno == ELOOP) fd = open(path.c_str(), flags);
        if (fd < 0) return;
        if (lock_wait(fd) != 0) {
            close(fd);
            return;
        }
        if (same_file(fd, path)) {
            fd_ = fd;
            return;
        }
        // Replaced (or removed) while we waited: lock whatever is there now.
        flock(fd, LOCK_UN);
        close(fd);
    }
}

FileLock::~FileLock() {
    if (fd_ < 0) return;
    flock(fd_, LOCK_UN);
    close(fd_);
}

}  // namespace velotone::platform
