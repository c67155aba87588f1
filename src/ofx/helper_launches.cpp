/*
 * Starts either of the bundle's two helper applications, waits for its end and turns what goes
 * wrong into text for the user. Both public functions hand their steps to run_helper, which makes
 * the launcher and catches what the steps throw. The LUT generator also needs a preset file: the
 * State is written to memory, then to disk, and the path goes into the arguments. The PresetFile
 * has to outlive the launch, because its destructor deletes the file the helper reads.
 */
#include "ofx/helper_launches.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>
#include <vector>

#include "base/expected.h"
#include "base/utility.h"
#include "platform/launcher.h"
#include "states/tool_mask.h"
#include "user/user.h"

namespace velotone::ofx {

namespace {

constexpr const char* lut_generator = "LookBaker: ";
constexpr const char* profile_fetcher = "Profile fetcher: ";
constexpr const char* preset_extension = ".vtpreset";

// The path is that of the helper application itself, not the bundle's folder. The messages made in
// run_helper's catch blocks go without it.
std::string report(const char* who, const std::string& message, const std::string& application) {
    return who + message + " \n\n" + "Velotone installation path: " + application + " \n\n";
}

std::string resource(const HelperSite& site, const char* name) {
    return site.bundle_path + "/Contents/Resources/" + name;
}

// Reads errno, so it must be called straight after the failing call, before another library call
// can overwrite it.
Error file_error(const char* what, const std::string& path) {
    return Error(605,
                 error_message_format("Preset file %s could not be %s: %s", path.c_str(), what, std::strerror(errno)));
}

// write() may take only part of the bytes, so the loop goes on where it stopped: when 6 of 10
// bytes were taken, the next call offers 4 from offset 6. A call interrupted by a signal is
// repeated; a result of 0 counts as failure, since the loop might otherwise never end.
bool write_all(int fd, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += std::size_t(n);
    }
    return true;
}

// A preset file that is removed when the object ends, whatever happens to
// the launch.
class PresetFile {
public:
    // A new file "<prefix>_<unique>.vtpreset", made so that no other file
    // of that name exists, holding `contents`.
    static Expected<std::unique_ptr<PresetFile>> write(const std::string& prefix, const std::string& contents) {
        std::string path = prefix + "_XXXXXX" + preset_extension;
        // mkstemps replaces the six X's in `path` itself and needs the suffix length, 9 for
        // ".vtpreset", to find them.
        const int fd = ::mkstemps(path.data(), int(std::strlen(preset_extension)));
        if (fd < 0) return unexpected_error(file_error("created", path));
        // Takes ownership before the first byte is written, so that each failure return below
        // deletes the partial file.
        auto file = std::unique_ptr<PresetFile>(new PresetFile(path));
        const bool written = write_all(fd, contents) && ::fsync(fd) == 0;
        // The message is built before close(), which may change errno.
        const Error failure = written ? Error() : file_error("written", path);
        // A failed close is reported only when the write went well; otherwise the earlier error is
        // the one returned.
        if (::close(fd) != 0 && written) return unexpected_error(file_error("written", path));
        if (failure) return unexpected_error(failure);
        return file;
    }
    ~PresetFile() { std::remove(path_.c_str()); }
    PresetFile(const PresetFile&) = delete;
    PresetFile& operator=(const PresetFile&) = delete;

    const std::string& path() const { return path_; }

private:
    explicit PresetFile(std::string path) : path_(std::move(path)) {}
    std::string path_;
};

// The State document, or the writer's error.
Expected<std::string> preset_document(const State& state, const PresetWriter& write,
                                      const std::shared_ptr<platform::User>& user) {
    std::ostringstream out;
    if (Error error = write(state, out, user)) return unexpected_error(error);
    // A writer may return no error although the stream has failed, so the stream's own state is
    // checked too.
    if (!out) return unexpected_error(Error(400, error_message_format("The preset could not be written")));
    return out.str();
}

// Runs `launcher` with the helpers' environment and waits for its end.
Error launch(platform::Launcher& launcher) {
    launcher.set_environment_variable("QT_SCALE_FACTOR", "1");
    return launcher.launch(true);
}

// Sets up a launcher for `application` and hands it to `steps`; what goes
// wrong on the way becomes the helper's report.
template <class Steps>
std::string run_helper(const char* who, const std::string& application, Steps&& steps) {
    try {
        platform::Launcher launcher;
        if (Error error = launcher.set_application(application)) return report(who, error.message(), application);
        return steps(launcher);
    } catch (const std::exception& error) {
        return who + std::string(error.what());
    } catch (...) {
        return who + std::string("unknown error");
    }
}

}  // namespace

std::string run_lut_generator(const HelperSite& site, const State& state, const PresetWriter& write) {
    const std::string application = resource(site, "LookBaker.app");
    return run_helper(lut_generator, application, [&](platform::Launcher& launcher) -> std::string {
        if (!site.user) return report(lut_generator, "user container error", application);
        const std::string folder = site.user->get_container_dir() + "/tmp/";
        if (Error error = ensure_directory(folder)) return report(lut_generator, error.message(), application);

        // The whole document is built before the file is made, so a failing writer leaves nothing
        // on disk.
        auto document = preset_document(state, write, site.user);
        if (!document) return report(lut_generator, document.error().message(), application);
        // Two launches within one second get the same prefix; the unique part from mkstemps keeps
        // their files apart.
        const std::string prefix = folder + site.user->get_container_name() + "_" + std::to_string(std::time(nullptr));
        auto preset = PresetFile::write(prefix, *document);
        if (!preset) return report(lut_generator, preset.error().message(), application);

        const std::string path = (*preset)->path();
        launcher.set_arguments({"-c", site.user->get_container_name(), "--title", "Velotone LookBaker",
                                "--gpu-lib-path", site.library_path, "--installation-path", site.bundle_path,
                                "--profile-state-file", path, "--scale-mode-off"});
        // The handler holds its own copy of the path. When it has removed the file, the remove()
        // in the destructor of `preset` finds nothing and its result is ignored; that destructor
        // covers the launches that never reach the handler.
        launcher.set_termination_handler([path](int, int) { std::remove(path.c_str()); });
        if (Error error = launch(launcher)) return report(lut_generator, error.message(), application);
        return {};
    });
}

std::string run_profile_fetcher(const HelperSite& site, const std::string& version_label, uint32_t tool_mask,
                                const std::function<void()>& on_end) {
    const std::string application = resource(site, "StockLoader.app");
    return run_helper(profile_fetcher, application, [&](platform::Launcher& launcher) -> std::string {
        if (!site.user) return {};
        std::vector<std::string> arguments{"--container", site.user->get_container_name(), "--title", version_label,
                                           "--scale-mode-off"};
        if (std::getenv("VELOTONE_TEST_MODE_PROFILES")) arguments.emplace_back("--published-mode");
        if (!(tool_mask & tool_bits::print_media)) arguments.emplace_back("--disable-print-media");
        launcher.set_arguments(arguments);
        launcher.set_termination_handler([on_end](int, int) {
            // Calling an empty std::function would throw, so the test lets a caller pass none.
            if (on_end) on_end();
        });
        if (Error error = launch(launcher)) return report(profile_fetcher, error.message(), application);
        return {};
    });
}

}  // namespace velotone::ofx
