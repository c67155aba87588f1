#pragma once

#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>
#include <string>

namespace velotone::testing {

// Another process holding a database's lock, as the profile fetcher does in
// the middle of a write: a forked child opens the file, commits `first`
// (when given), takes the lock with "BEGIN EXCLUSIVE" and holds it until
// release() or the object's end. The caller must hold no connection to the
// file when it is made.
class LockingProcess {
public:
    explicit LockingProcess(const std::string& path, const std::string& first = {}) {
        int ready[2];
        if (pipe(ready) != 0 || pipe(release_) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(release_[1]);
            sqlite3* db = nullptr;
            if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) _exit(1);
            if (!first.empty() && sqlite3_exec(db, first.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) _exit(2);
            if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) _exit(3);
            if (write(ready[1], "x", 1) != 1) _exit(4);
            char byte;
            while (read(release_[0], &byte, 1) > 0) {
            }  // 0 once the parent closes its end
            _exit(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 5);
        }
        close(ready[1]);
        close(release_[0]);
        char byte = 0;
        locked_ = pid_ > 0 && read(ready[0], &byte, 1) == 1;
        close(ready[0]);
    }
    ~LockingProcess() { release(); }
    LockingProcess(const LockingProcess&) = delete;
    LockingProcess& operator=(const LockingProcess&) = delete;

    bool locked() const { return locked_; }

    // Ends the lock and waits for the process; true when it committed.
    bool release() {
        if (pid_ <= 0) return false;
        close(release_[1]);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    int release_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool locked_ = false;
};

}  // namespace velotone::testing
