/*
 * Discards log messages and picks a log path from the environment or a fixed default.
 */
#include "base/log.h"

#include <cstdlib>

namespace velotone {

void log(const char*, ...) {}

std::string log_file_path() {
    const char* path = std::getenv("VELOTONE_LOGFILE");
    return path && *path ? std::string(path) : std::string("/tmp/VelotonePluginLog.txt");
}

}  // namespace velotone
