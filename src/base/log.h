#pragma once

#include <string>

namespace velotone {

// Diagnostics sink. Every printf-style log call of the plug-in goes here and
// is dropped: a plug-in inside a host must not write files or the console on
// its own. The arguments are still checked by the compiler.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Where a log would be written: "VELOTONE_LOGFILE" when set and not empty,
// otherwise "/tmp/VelotonePluginLog.txt".
std::string log_file_path();

}  // namespace velotone
