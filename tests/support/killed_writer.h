#pragma once

#include <sqlite3.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <string>

namespace velotone::testing {

// A writer of the database at `path` (the profile fetcher, say) that a
// SIGKILL ends inside a write transaction whose changes have already
// reached the file: it runs `changes` after BEGIN with a cache too small to
// hold them, so SQLite writes the rollback journal and then changed pages
// into the file before the commit, and is killed there. What it leaves is a
// hot journal: the file holds uncommitted pages until a connection that may
// write rolls the journal back. The changes should touch more than a few
// dozen pages. Returns whether the writer got that far.
inline bool kill_writer_inside_commit(const std::string& path, const std::string& changes) {
    int ready[2];
    if (pipe(ready) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        close(ready[0]);
        sqlite3* db = nullptr;
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) _exit(1);
        const std::string sql = "PRAGMA cache_size = 1; BEGIN; " + changes;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) _exit(2);
        if (write(ready[1], "x", 1) != 1) _exit(3);
        for (;;) pause();
    }
    close(ready[1]);
    char byte = 0;
    const bool reached = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    struct stat journal {};
    return reached && stat((path + "-journal").c_str(), &journal) == 0 && journal.st_size > 0;
}

// A table of `rows` rows of 100 random bytes each: enough pages to make a
// small cache spill.
inline std::string filler_table(const std::string& name, int rows = 20000) {
    return "CREATE TABLE " + name + " AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
           std::to_string(rows) + ") SELECT randomblob(100) AS b FROM n;";
}

// What a plain read-only connection makes of the file: SQLite's extended
// result code of its first read (SQLITE_READONLY_ROLLBACK for a hot journal).
inline int read_only_result(const std::string& path) {
    sqlite3* db = nullptr;
    int result = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (result == SQLITE_OK && sqlite3_exec(db, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr))
        result = sqlite3_extended_errcode(db);
    sqlite3_close(db);
    return result;
}

}  // namespace velotone::testing
