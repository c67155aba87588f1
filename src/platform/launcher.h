#pragma once

#include <memory>

#include "platform/launcher_protocol.h"

namespace velotone::platform {

namespace impl {
class Launcher;
}

// The launcher that callers use: forwards every operation to the platform's
// launcher, which it owns.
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

    // Whether a process of that id exists: false for 0 and negative ids
    // without asking the system, otherwise kill(pid, 0) == 0. A process that
    // ended but is not reaped yet still exists.
    static bool is_running(int pid);

private:
    std::unique_ptr<impl::Launcher> launcher_;
};

}  // namespace velotone::platform
