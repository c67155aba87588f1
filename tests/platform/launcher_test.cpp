/*
 * Starts real processes through Launcher and checks what they receive and how their end is
 * reported. The program launched is a shell script in a temporary bundle that writes down its
 * arguments and scale factor, which the tests read back once it has ended. Tests that must act
 * while the helper still runs hold it at a named pipe: they make the gate, launch without waiting,
 * change the handler or the launcher, and then release it.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/launcher.h"
#include "support/temp_dir.h"

namespace velotone::platform {
namespace {

using testing::read_file;
using testing::TempDir;

// A stand-in helper application: a bundle whose executable is a shell
// script. It records its arguments (each followed by a NUL byte) and its
// QT_SCALE_FACTOR in files beside itself, then runs `ending`.
struct Helper {
    // The script finds its own folder from $0 and writes both files before it runs the ending, so
    // they are there even when the ending kills the shell. ${QT_SCALE_FACTOR-unset} has no colon,
    // so a variable that is set but empty is recorded as empty and not as unset.
    Helper(const TempDir& dir, const std::string& name, const std::string& ending, mode_t mode = 0755)
        : bundle(dir.file(name + ".app")), macos(bundle + "/Contents/MacOS") {
        const std::string script =
            "#!/bin/sh\n"
            "here=$(dirname \"$0\")\n"
            "printf '%s\\0' \"$@\" > \"$here/arguments\"\n"
            "printf '%s' \"${QT_SCALE_FACTOR-unset}\" > \"$here/scale\"\n" +
            ending + "\n";
        chmod(dir.write(name + ".app/Contents/MacOS/" + name, script).c_str(), mode);
    }
    std::string arguments() const { return read_file(macos + "/arguments"); }
    std::string scale() const { return read_file(macos + "/scale"); }
    // A helper whose ending is wait_for_release() runs until release().
    static std::string wait_for_release() { return "read line < \"$here/gate\""; }
    // The gate must exist before the launch, because the script's read would otherwise fail at
    // once and the helper would end early.
    void make_gate() const { mkfifo((macos + "/gate").c_str(), 0600); }
    void release() const {
        // Opening a FIFO for writing blocks until a reader has it open, so release() may be called
        // before the script has reached its read. The newline completes that read and the script
        // exits with 0.
        const int fd = open((macos + "/gate").c_str(), O_WRONLY);
        ASSERT_EQ(write(fd, "\n", 1), 1);
        close(fd);
    }

    // Declared before macos, whose initialiser is built from it.
    std::string bundle;
    std::string macos;
};

struct Ending {
    int pid = 0;
    // Starts at -1 so that a handler that was not called cannot be taken for an exit with 0.
    int status = -1;
    int calls = 0;
};

// Gives the form the script records, with a NUL after each argument, the last included:
// {"--first", "1"} and {"--second"} become --first, 1 and --second with three NULs. An empty
// argument therefore still leaves a trace.
std::string nul_joined(const std::vector<std::vector<std::string>>& lists) {
    std::string joined;
    for (const auto& list : lists)
        for (const std::string& argument : list) joined += argument + '\0';
    return joined;
}

TEST(Launcher, PassesTheArgumentsVerbatimAndReportsTheExit) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> calls;  // one list per set_arguments call
    };
    const Case cases[] = {
        {"profile fetcher",
         {{"--container", "velotone.container", "--title", "Velotone Monitor Marrowgate 7.5.1", "--scale-mode-off",
           "--disable-print-media"}}},
        {"lut generator",
         {{"-c", "velotone.container", "--title", "Velotone LookBaker", "--gpu-lib-path", "/b/default.metallib",
           "--installation-path", "/b", "--profile-state-file", "/c/tmp/velotone.container_1700000000.vtpreset",
           "--scale-mode-off"}}},
        {"shell metacharacters",
         {{"; touch pwned", "$(touch pwned)", "`touch pwned`", "| touch pwned", "&& touch pwned", "> pwned", "*", "a b",
           "'single'", "\"double\"", "line\nbreak", "$HOME", "\\", ""}}},
        {"two calls append", {{"--first", "1"}, {"--second"}}},
    };
    TempDir dir;
    const Helper helper(dir, "StockLoader", "exit 7");
    const char* host_scale = std::getenv("QT_SCALE_FACTOR");
    for (const Case& c : cases) {
        // set_arguments adds to what is already there, so each case needs a launcher of its own.
        Launcher launcher;
        ASSERT_FALSE(launcher.set_application(helper.bundle)) << c.name;
        for (const auto& list : c.calls) launcher.set_arguments(list);
        launcher.set_environment_variable("QT_SCALE_FACTOR", "1");
        Ending ending;
        // The previous count is read before the assignment replaces the struct, so a second report
        // would show as 2.
        launcher.set_termination_handler([&](int pid, int status) { ending = {pid, status, ending.calls + 1}; });
        // With true, launch returns after the process has ended and the handler has run, so the
        // files and the ending can be read straight away.
        ASSERT_FALSE(launcher.launch(true)) << c.name;

        EXPECT_EQ(helper.arguments(), nul_joined(c.calls)) << c.name;
        EXPECT_EQ(helper.scale(), "1") << c.name;
        EXPECT_EQ(ending.calls, 1) << c.name;
        EXPECT_EQ(ending.status, 7) << c.name;
        EXPECT_EQ(ending.pid, launcher.get_pid()) << c.name;
        EXPECT_GT(ending.pid, 0) << c.name;
    }
    // Compares the pointers, not the text: both are null when the host has no such variable.
    EXPECT_EQ(std::getenv("QT_SCALE_FACTOR"), host_scale) << "the host's environment is left alone";
    // A shell that interpreted one of the arguments would have created this file in its working
    // directory.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(helper.macos + "/pwned"));
}

TEST(Launcher, ReportsHowTheProcessEnded) {
    struct Case {
        const char* ending;
        int status;
    };
    TempDir dir;
    // An exit code and a signal number are reported through the same integer: exit 255 gives 255,
    // and a helper ended by SIGTERM gives 15.
    for (const Case& c :
         {Case{"exit 0", 0}, Case{"exit 255", 255}, Case{"kill -TERM $$", 15}, Case{"kill -KILL $$", 9}}) {
        const Helper helper(dir, "Helper", c.ending);
        Launcher launcher;
        ASSERT_FALSE(launcher.set_application(helper.bundle));
        Ending ending;
        launcher.set_termination_handler([&](int pid, int status) { ending = {pid, status, ending.calls + 1}; });
        ASSERT_FALSE(launcher.launch(true));
        EXPECT_EQ(ending.status, c.status) << c.ending;
        EXPECT_EQ(helper.scale(), "unset") << "nothing is added to the environment unasked";
    }
}

TEST(Launcher, ApplicationErrors) {
    TempDir dir;
    const std::string missing = dir.file("StockLoader.app");
    Launcher launcher;
    const Error not_found = launcher.set_application(missing);
    EXPECT_EQ(not_found.code(), 602);
    EXPECT_EQ(not_found.message(), "Velotone error: Application " + missing + " not found");
    // A failed set_application leaves nothing to start, and the process id stays 0.
    EXPECT_EQ(launcher.launch(true).code(), 400) << "nothing to launch";
    EXPECT_EQ(launcher.get_pid(), 0);

    dir.write("LookBaker.app/Contents/Info.plist", "");
    // The executable has to bear the bundle's name, so LookBaker.app with only OtherName inside is
    // refused, and the message names the path that was looked for.
    dir.write("LookBaker.app/Contents/MacOS/OtherName", "");
    const Error unreachable = launcher.set_application(dir.file("LookBaker.app"));
    EXPECT_EQ(unreachable.code(), 602);
    EXPECT_NE(unreachable.message().find("LookBaker.app/Contents/MacOS/LookBaker"), std::string::npos);

    // The file exists but has no execute permission. That is found at launch and not when the
    // application is set, and it has a code of its own. The trailing slash on the bundle path is
    // accepted.
    const Helper not_executable(dir, "Plain", "exit 0", 0644);
    Launcher plain;
    ASSERT_FALSE(plain.set_application(not_executable.bundle + "/"));
    const Error refused = plain.launch(true);
    EXPECT_EQ(refused.code(), 300);
    EXPECT_NE(refused.message().find("Plain.app/Contents/MacOS/Plain"), std::string::npos);
}

TEST(Launcher, TheHandlerStoredLastIsCalled) {
    TempDir dir;
    const Helper helper(dir, "Helper", Helper::wait_for_release());
    helper.make_gate();
    Launcher launcher;
    ASSERT_FALSE(launcher.set_application(helper.bundle));
    launcher.set_termination_handler([](int, int) { ADD_FAILURE() << "replaced before launch"; });
    ASSERT_FALSE(launcher.launch(false));
    EXPECT_TRUE(Launcher::is_running(launcher.get_pid()));

    std::promise<Ending> ended;
    launcher.set_termination_handler([](int, int) { ADD_FAILURE() << "replaced while running"; });
    std::thread replacer([&] {
        launcher.set_termination_handler([&](int pid, int status) { ended.set_value({pid, status, 1}); });
    });
    // Joining before the release makes sure that the last handler is in place when the helper
    // ends; otherwise the earlier one could be called.
    replacer.join();
    helper.release();
    // Blocks until the handler has run, as launch(false) does not wait for the end.
    const Ending ending = ended.get_future().get();
    EXPECT_EQ(ending.pid, launcher.get_pid());
    EXPECT_EQ(ending.status, 0);
}

TEST(Launcher, NoReportAfterTheHandlerIsClearedOrTheLauncherIsGone) {
    TempDir dir;
    const Helper helper(dir, "Helper", Helper::wait_for_release());
    helper.make_gate();
    // The first round clears the handler and the second destroys the launcher, both while the
    // helper is held at the gate, which is reused.
    for (const bool destroy : {false, true}) {
        int calls = 0;
        auto launcher = std::make_unique<Launcher>();
        ASSERT_FALSE(launcher->set_application(helper.bundle));
        launcher->set_termination_handler([&](int, int) { ++calls; });
        ASSERT_FALSE(launcher->launch(false));
        // Taken now, since the launcher may be gone when the id is needed.
        const int pid = launcher->get_pid();
        if (destroy)
            launcher.reset();
        else
            launcher->set_termination_handler({});
        helper.release();
        // Reaped once the process id is gone (an ended child stays until then).
        for (int i = 0; i < 10000 && Launcher::is_running(pid); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The wait above is bounded at 10000 steps of a millisecond, so this also catches a child
        // that was not reaped in time.
        EXPECT_FALSE(Launcher::is_running(pid));
        EXPECT_EQ(calls, 0) << (destroy ? "destroyed" : "cleared");
    }
}

TEST(Launcher, IsRunning) {
    // For kill() zero and negative numbers stand for process groups, so they must be turned down
    // here: -getpid() is not running although getpid() is.
    EXPECT_FALSE(Launcher::is_running(0));
    EXPECT_FALSE(Launcher::is_running(-1));
    EXPECT_FALSE(Launcher::is_running(-getpid()));
    EXPECT_TRUE(Launcher::is_running(getpid()));
}

}  // namespace
}  // namespace velotone::platform
