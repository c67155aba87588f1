#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>

#include "platform/child_process.h"
#include "support/temp_dir.h"

namespace velotone::testing {

inline timespec modified_time(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mtim;
}

inline void set_modified_time(const std::string& path, timespec when) {
    const timespec times[2] = {when, when};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Overwrites a file with other bytes of the same size and gives it back its
// modification time: a reader that looks only at size and time cannot tell.
inline void scramble_keeping_stamp(const std::string& path) {
    const timespec when = modified_time(path);
    std::string bytes = read_file(path);
    for (char& c : bytes) c = char(c ^ 0x5A);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    set_modified_time(path, when);
}

// Runs body in a child process without root's right to write anywhere, so
// that folder permissions hold even when the tests run as root; body's
// gtest expectations count through the child's exit status.
inline void run_unprivileged(const std::function<void()>& body) {
    if (geteuid() != 0) {
        body();
        return;
    }
    const int status = run_in_child([&] {
        if (setgid(65534) != 0 || setuid(65534) != 0) return 2;
        body();
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "expectations failed in the unprivileged child";
}

}  // namespace velotone::testing
