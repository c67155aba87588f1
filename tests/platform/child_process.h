#pragma once

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <functional>
#include <vector>

namespace velotone::testing {

// Runs every body in a child process of its own, all released at the same
// moment once forked, and returns their wait statuses in order.
inline std::vector<int> run_in_children_at_once(const std::vector<std::function<int()>>& bodies) {
    int gate[2];
    if (pipe(gate) != 0) std::abort();
    std::vector<pid_t> children;
    for (const auto& body : bodies) {
        const pid_t pid = fork();
        if (pid == 0) {
            close(gate[1]);
            char byte;
            while (read(gate[0], &byte, 1) > 0) {
            }  // returns 0 when the parent closes its end
            _exit(body());
        }
        children.push_back(pid);
    }
    close(gate[0]);
    close(gate[1]);
    std::vector<int> statuses;
    for (const pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        statuses.push_back(status);
    }
    return statuses;
}

// Runs `body` in a forked child process that exits with the body's result,
// and returns the child's wait status.
inline int run_in_child(const std::function<int()>& body) { return run_in_children_at_once({body}).front(); }

}  // namespace velotone::testing
