#pragma once

#include <string>

namespace velotone::platform {

// An exclusive advisory lock (flock) on a file, held from construction to
// destruction. Other processes that lock the same file take turns with it.
//
// The lock is taken on the file that is at the path once locked: a writer
// that replaces the file by renaming a new one over it leaves waiters holding
// the old, unlinked file, so after locking the open file is compared with the
// one at the path and the lock is taken again on the new file when they
// differ.
//
// With create set the file is created (empty) when it is missing, so that two
// first writers are serialised too; an empty file reads as no content. A
// symbolic link in its place is followed but never given a missing target.
// Without create a missing file is not locked and locked() is false.
class FileLock {
public:
    FileLock(const std::string& path, bool create);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool locked() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace velotone::platform
