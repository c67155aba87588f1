#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <functional>

namespace velotone::testing {

// Runs `checks` in a forked child process that the system ends (SIGALRM)
// after `seconds`, so that a call that hangs fails the test instead of
// holding it up. Succeeds when the checks return true in time.
inline ::testing::AssertionResult finishes_within(unsigned seconds, const std::function<bool()>& checks) {
    const pid_t pid = fork();
    if (pid < 0) return ::testing::AssertionFailure() << "fork failed";
    if (pid == 0) {
        alarm(seconds);
        _exit(checks() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ::testing::AssertionSuccess();
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        return ::testing::AssertionFailure() << "still running after " << seconds << " s";
    if (WIFSIGNALED(status)) return ::testing::AssertionFailure() << "ended by signal " << WTERMSIG(status);
    return ::testing::AssertionFailure() << "the checks failed";
}

}  // namespace velotone::testing
