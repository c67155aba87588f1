#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/error.h"

namespace velotone::platform {

// Called once when a launched helper application ends, on a thread of the
// launcher's own, with the process id and the termination status (the exit
// code, or the signal number when a signal ended the process).
using TerminationHandler = std::function<void(int pid, int status)>;

// Starts one helper application of the plug-in bundle as a child process.
// Calling order: set_application (stop on error), set_arguments,
// set_environment_variable, set_termination_handler, launch.
class LauncherProtocol {
public:
    virtual ~LauncherProtocol() = default;

    // The application bundle; its executable is <bundle>/Contents/MacOS/<name>,
    // where <name> is the bundle's file name without its extension.
    virtual Error set_application(const std::string& bundle_path) = 0;
    // Appends to the command line (after the program's own path).
    virtual void set_arguments(const std::vector<std::string>& arguments) = 0;
    // Starts the process, and with `wait` set returns only after it ended.
    virtual Error launch(bool wait) = 0;
    // Replaces the handler; an empty one stops the end from being reported.
    virtual void set_termination_handler(TerminationHandler handler) = 0;
    // The launched process's id; 0 before a launch.
    virtual int get_pid() = 0;
    // Sets a variable in the child's environment only (a copy of this
    // process's environment at the launch, with the variable replaced).
    virtual void set_environment_variable(const std::string& name, const std::string& value) = 0;
};

}  // namespace velotone::platform
