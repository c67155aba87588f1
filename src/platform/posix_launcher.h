#pragma once

#include <memory>

#include "platform/launcher_protocol.h"

namespace velotone::platform {

namespace posix {

namespace impl {
struct LauncherHolder;
}

// The launcher on POSIX: posix_spawn of the bundle's executable with an
// argument vector (no shell is involved, so no argument is ever
// interpreted), the process reaped by waitpid on a detached thread that
// reports the end to the termination handler.
//
// The handler is guarded by a mutex and called while it is held, so
// replacing it waits for a running call, and once the launcher is destroyed
// no end is reported any more. The reaping thread keeps the process record
// alive until the child is reaped, also when the launcher is gone first. The
// handler must not call back into its launcher.
//
// Errors: 602 "Application %s not found" (formatted) for a bundle that
// cannot be read; 602 with the system's text when the executable in the
// bundle does not exist; 300 with the system's text when the process cannot
// be started; 400 when launch is called without an application or twice, or
// the reaping thread cannot be started.
class Launcher : public LauncherProtocol {
public:
    Launcher();
    ~Launcher() override;
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    Error set_application(const std::string& bundle_path) override;
    void set_arguments(const std::vector<std::string>& arguments) override;
    Error launch(bool wait) override;
    void set_termination_handler(TerminationHandler handler) override;
    int get_pid() override;
    void set_environment_variable(const std::string& name, const std::string& value) override;

private:
    std::shared_ptr<impl::LauncherHolder> holder_;
};

}  // namespace posix

namespace impl {

// The launcher of this platform.
class Launcher : public posix::Launcher {};

}  // namespace impl

}  // namespace velotone::platform
