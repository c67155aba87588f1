#include "platform/replace_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace velotone::platform {

namespace {

std::atomic<WriteCall> write_call{&::write};

bool write_all(int fd, const uint8_t* data, std::size_t size) {
    const WriteCall call = write_call.load();
    while (size > 0) {
        const ssize_t written = call(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

constexpr std::string_view temporary_infix = ".tmp.";

// A name beside path that no other writer uses at the same time: the process
// id and a count of this process's writes.
std::string temporary_name(const std::string& path) {
    static std::atomic<uint64_t> writes{0};
    return path + std::string(temporary_infix) + std::to_string(getpid()) + "." + std::to_string(writes++);
}

// The process id in a temporary file name's tail "<pid>.<count>"; 0 when the
// tail is not of that form.
pid_t writer_of(std::string_view tail) {
    const char* end = tail.data() + tail.size();
    pid_t pid = 0;
    const auto [dot, pid_error] = std::from_chars(tail.data(), end, pid);
    if (pid_error != std::errc() || dot == end || *dot != '.') return 0;
    uint64_t count = 0;
    const auto [rest, count_error] = std::from_chars(dot + 1, end, count);
    return count_error == std::errc() && rest == end ? pid : 0;
}

bool running(pid_t pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

Error system_error(const std::string& path, int number) { return Error(602, path + ": " + std::strerror(number)); }

// Makes the rename itself durable. A folder that cannot be synced (some file
// systems refuse) does not fail the write: the data is already on the disk.
void sync_folder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// What became of one replacement: the system's error number of the step that
// failed (0 when the file was replaced) and whether the temporary file could
// be made at all.
struct Outcome {
    int number = 0;
    bool created = true;
};

Outcome replace(const std::string& path, const uint8_t* data, std::size_t size) {
    const std::string temporary = temporary_name(path);
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return {errno, false};

    // Each step runs only when the one before succeeded; errno is read
    // right after the first step that failed.
    bool done = write_all(fd, data, size) && fsync(fd) == 0;
    int number = done ? 0 : errno;
    if (close(fd) != 0 && done) done = false, number = errno;
    if (done && std::rename(temporary.c_str(), path.c_str()) != 0) done = false, number = errno;
    if (done) {
        sync_folder(path);
        return {};
    }
    unlink(temporary.c_str());
    return {number, true};
}

}  // namespace

void remove_stale_temporaries(const std::string& path) {
    const std::filesystem::path file(path);
    const std::string prefix = file.filename().string() + std::string(temporary_infix);
    // A folder that cannot be read to the end leaves the rest where it is.
    std::error_code error;
    for (std::filesystem::directory_iterator entry(file.parent_path(), error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        const pid_t writer = writer_of(std::string_view(name).substr(prefix.size()));
        if (writer > 0 && !running(writer)) unlink(entry->path().c_str());
    }
}

WriteCall exchange_write_call(WriteCall call) { return write_call.exchange(call); }

Error replace_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    const Outcome outcome = replace(path, bytes.data(), bytes.size());
    if (!outcome.created) return Error(602, error_message_format("file %s could not be opened or found", path.c_str()));
    return outcome.number ? system_error(path, outcome.number) : Error();
}

std::error_code replace_file_contents(const std::string& path, std::span<const uint8_t> bytes) {
    const Outcome outcome = replace(path, bytes.data(), bytes.size());
    return outcome.number ? std::error_code(outcome.number, std::system_category()) : std::error_code();
}

}  // namespace velotone::platform
