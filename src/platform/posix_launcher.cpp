#include "platform/posix_launcher.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <thread>

#include "base/utility.h"

extern char** environ;

namespace velotone::platform::posix {

namespace impl {

// The record of one launch, shared by the launcher and the thread that reaps
// the child.
struct LauncherHolder {
    std::string executable;  // empty until an application is set
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;  // child-only variables
    pid_t pid = 0;

    std::mutex mutex;  // guards the two members below
    TerminationHandler termination_handler;
    bool ended = false;
    std::condition_variable ended_changed;
};

}  // namespace impl

namespace {

Error system_error(int code, const std::string& path, int number) {
    return Error(code, path + ": " + std::strerror(number));
}

// The termination status as the handler receives it.
int termination_status(int wait_status) {
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status)) return WTERMSIG(wait_status);
    return wait_status;
}

void reap(const std::shared_ptr<impl::LauncherHolder>& holder, pid_t pid) {
    int wait_status = 0;
    pid_t result;
    do result = waitpid(pid, &wait_status, 0);
    while (result < 0 && errno == EINTR);
    // Reaped elsewhere (the host ignores SIGCHLD): the status is unknown.
    const int status = result == pid ? termination_status(wait_status) : -1;

    std::lock_guard<std::mutex> lock(holder->mutex);
    if (holder->termination_handler) holder->termination_handler(pid, status);
    holder->ended = true;
    holder->ended_changed.notify_all();
}

// This process's environment with the child-only variables put in place.
std::vector<std::string> child_environment(const std::map<std::string, std::string>& variables) {
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text = *entry;
        if (!variables.contains(text.substr(0, text.find('=')))) entries.push_back(text);
    }
    for (const auto& [name, value] : variables) entries.push_back(name + "=" + value);
    return entries;
}

std::vector<char*> pointers_of(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The child starts with every signal unblocked and at its default action,
// whatever the host's thread had set.
int spawn(pid_t& pid, const std::string& executable, std::vector<std::string> arguments,
          std::vector<std::string> environment) {
    posix_spawnattr_t attributes;
    if (int failed = posix_spawnattr_init(&attributes)) return failed;
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const std::vector<char*> argv = pointers_of(arguments);
    const std::vector<char*> envp = pointers_of(environment);
    const int failed = posix_spawn(&pid, executable.c_str(), nullptr, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    return failed;
}

std::string without_trailing_slashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

Launcher::Launcher() : holder_(std::make_shared<impl::LauncherHolder>()) {}

Launcher::~Launcher() {
    std::lock_guard<std::mutex> lock(holder_->mutex);
    holder_->termination_handler = nullptr;
}

Error Launcher::set_application(const std::string& bundle_path) {
    const std::string bundle = without_trailing_slashes(bundle_path);
    if (access(bundle.c_str(), R_OK) != 0)
        return Error(602, error_message_format("Application %s not found", bundle.c_str()));

    const std::string executable = bundle + "/Contents/MacOS/" + path_strip_extension(path_basename(bundle));
    if (access(executable.c_str(), F_OK) != 0) return system_error(602, executable, errno);
    holder_->executable = executable;
    return Error();
}

void Launcher::set_arguments(const std::vector<std::string>& arguments) {
    holder_->arguments.insert(holder_->arguments.end(), arguments.begin(), arguments.end());
}

void Launcher::set_environment_variable(const std::string& name, const std::string& value) {
    holder_->environment[name] = value;
}

void Launcher::set_termination_handler(TerminationHandler handler) {
    std::lock_guard<std::mutex> lock(holder_->mutex);
    holder_->termination_handler = std::move(handler);
}

int Launcher::get_pid() { return holder_->pid; }

Error Launcher::launch(bool wait) {
    if (holder_->executable.empty()) return Error(400, "no application to launch");
    if (holder_->pid != 0) return Error(400, "the application was launched already");

    std::vector<std::string> arguments{holder_->executable};
    arguments.insert(arguments.end(), holder_->arguments.begin(), holder_->arguments.end());
    pid_t pid = 0;
    if (int failed = spawn(pid, holder_->executable, std::move(arguments), child_environment(holder_->environment)))
        return system_error(300, holder_->executable, failed);
    holder_->pid = pid;

    try {
        std::thread(reap, holder_, pid).detach();
    } catch (const std::exception& exception) {
        return Error(400, exception.what());
    }
    if (wait) {
        std::unique_lock<std::mutex> lock(holder_->mutex);
        holder_->ended_changed.wait(lock, [&] { return holder_->ended; });
    }
    return Error();
}

}  // namespace velotone::platform::posix
