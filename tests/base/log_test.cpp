/*
 * Checks that the log path follows VELOTONE_LOGFILE as it changes, with a default when unset, and
 * that a formatted log call returns.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/log.h"

namespace velotone {
namespace {

TEST(Log, PathComesFromTheEnvironmentWithADefault) {
    unsetenv("VELOTONE_LOGFILE");
    EXPECT_EQ(log_file_path(), "/tmp/VelotonePluginLog.txt");
    setenv("VELOTONE_LOGFILE", "/var/tmp/v.log", 1);
    EXPECT_EQ(log_file_path(), "/var/tmp/v.log");
    unsetenv("VELOTONE_LOGFILE");
    log("ignored %d %s", 1, "x");
}

}  // namespace
}  // namespace velotone
