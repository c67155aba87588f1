#include "platform/preferences_file.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <exception>
#include <mutex>
#include <vector>

#include "base/file_io.h"
#include "platform/file_lock.h"
#include "platform/replace_file.h"
#include "states/json_decode.h"

namespace velotone::platform {

namespace {

constexpr int decode_error = 604;

// Serialises every preference operation of the process, whatever holder it
// runs on; taken before the file lock.
std::mutex preferences_mutex;

Error ensure_folder(const std::string& folder, bool read_only) {
    if (access(folder.c_str(), R_OK) == 0) return Error();
    if (read_only || mkdir(folder.c_str(), 0700) != 0)
        return Error(605, error_message_format("dir %s could not be created", folder.c_str()));
    return Error();
}

off_t file_size(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_size : 0;
}

// The frame of every operation: the process mutex, then the file lock, both
// released on every exit. A writable holder makes the folder first so that
// the lock file can be created in it; a failure there is reported by
// read_preferences. Exceptions of the body (a file that does not decode, a
// stored value that is not an object) become error 604 with the path and
// their text.
template <typename Body>
Expected<nlohmann::json> run_locked(const std::string& path, const std::string& folder, bool read_only, Body body) {
    std::lock_guard<std::mutex> guard(preferences_mutex);
    if (!read_only) ensure_folder(folder, false);
    FileLock lock(path, !read_only);
    try {
        return body();
    } catch (const std::exception& exception) {
        return unexpected_error(Error(decode_error, path + ": " + exception.what()));
    } catch (...) {
        return unexpected_error(Error(decode_error, path + ": unknown"));
    }
}

// Replaces the file, never through a symbolic link: the rename would put a
// file in the link's place, and whatever the link leads to is not the
// container's to write.
Error write_preferences(const std::string& path, const std::vector<uint8_t>& bytes) {
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
        return Error(602, error_message_format("file %s is a symbolic link and is not written through", path.c_str()));
    remove_stale_temporaries(path);
    return replace_file(path, bytes);
}

Error error_of(const Expected<nlohmann::json>& result) { return result ? Error() : result.error(); }

}  // namespace

Expected<nlohmann::json> read_preferences(const std::string& path, const std::string& folder, bool read_only) {
    if (Error error = ensure_folder(folder, read_only)) return unexpected_error(error);

    const auto text = read_regular_file(path);
    if (!text) {
        // Only a file that is not there holds no preferences. One that is
        // there but cannot be read (no permission, a read error), or anything
        // but a file in its place (a FIFO, a folder), is refused, so that no
        // write replaces what it holds.
        if (file_absent(path)) return nlohmann::json();
        return unexpected_error(Error(602, error_message_format("file %s could not be opened or found", path.c_str())));
    }
    if (text->empty()) return nlohmann::json();
    return decode_msgpack(std::vector<uint8_t>(text->begin(), text->end()));
}

PreferencesFile::PreferencesFile(std::string path, std::string folder, bool read_only)
    : path_(std::move(path)), folder_(std::move(folder)), read_only_(read_only) {}

Expected<nlohmann::json> PreferencesFile::get_preference(const std::string& key) const {
    return run_locked(path_, folder_, read_only_, [&]() -> Expected<nlohmann::json> {
        auto stored = read_preferences(path_, folder_, read_only_);
        if (!stored || !stored->is_object()) return stored ? nlohmann::json() : stored;
        const auto member = stored->find(key);
        return member != stored->end() ? *member : nlohmann::json();
    });
}

Error PreferencesFile::set_preference(const nlohmann::json& value, const std::string& key) const {
    return error_of(run_locked(path_, folder_, read_only_, [&]() -> Expected<nlohmann::json> {
        auto stored = read_preferences(path_, folder_, read_only_);
        if (!stored) return stored;
        (*stored)[key] = value;
        const std::vector<uint8_t> bytes = nlohmann::json::to_msgpack(*stored);
        // A value nested deeper than the reader takes would leave a file
        // that no operation could read again.
        decode_msgpack(bytes);
        if (read_only_) return nlohmann::json();
        if (Error error = write_preferences(path_, bytes)) return unexpected_error(error);
        return nlohmann::json();
    }));
}

Error PreferencesFile::check_preferences() const {
    return error_of(
        run_locked(path_, folder_, read_only_, [&] { return read_preferences(path_, folder_, read_only_); }));
}

void PreferencesFile::migrate(const std::string& application_folder, const std::string& old_container_name) const {
    std::lock_guard<std::mutex> guard(preferences_mutex);
    if (read_only_ || old_container_name.empty() || access(path_.c_str(), R_OK) == 0) return;
    const std::string old_path = application_folder + "/" + old_container_name + "/preferences.json";
    if (access(old_path.c_str(), R_OK) != 0) return;

    std::vector<uint8_t> bytes;
    {
        FileLock old_lock(old_path, false);
        try {
            auto stored = read_preferences(old_path, folder_, false);
            if (!stored) return;
            bytes = nlohmann::json::to_msgpack(*stored);
        } catch (...) {
            return;
        }
    }

    FileLock lock(path_, true);
    // Another process may have written preferences here since the check above.
    if (file_size(path_) > 0) return;
    write_preferences(path_, bytes);
}

}  // namespace velotone::platform
