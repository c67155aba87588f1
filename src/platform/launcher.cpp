#include "platform/launcher.h"

#include <signal.h>

#include "platform/posix_launcher.h"

namespace velotone::platform {

Launcher::Launcher() : launcher_(std::make_unique<impl::Launcher>()) {}
Launcher::~Launcher() = default;

Error Launcher::set_application(const std::string& bundle_path) { return launcher_->set_application(bundle_path); }
void Launcher::set_arguments(const std::vector<std::string>& arguments) { launcher_->set_arguments(arguments); }
Error Launcher::launch(bool wait) { return launcher_->launch(wait); }
void Launcher::set_termination_handler(TerminationHandler handler) { launcher_->set_termination_handler(handler); }
int Launcher::get_pid() { return launcher_->get_pid(); }
void Launcher::set_environment_variable(const std::string& name, const std::string& value) {
    launcher_->set_environment_variable(name, value);
}

bool Launcher::is_running(int pid) { return pid > 0 && kill(pid, 0) == 0; }

}  // namespace velotone::platform
