#include "gpu/cpu/library.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "base/sha256.h"

namespace velotone::cpu {

namespace {

// A kernel library is a few megabytes; a file far larger is no library the
// build made, and is refused before hashing it would take long.
constexpr uint64_t largest_library = uint64_t(256) << 20;

// What tells one state of a file from another: the device and inode it is
// on and its size and modification time.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modified_ns = 0;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity identity_of(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size,
            int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

// The digests the binary was built with, and the files whose digest was
// found among them, as they were when they were read: a library opened
// again (every queue builds its own pipelines) is hashed once.
struct Trust {
    std::mutex mutex;
    std::vector<std::string> digests;
    std::vector<FileIdentity> verified;
};

Trust& trust() {
    static Trust table;
    return table;
}

std::string damaged_bundle(const std::string& path) {
    return "The plug-in bundle is damaged: its kernel library " + path +
           " is not the file the plug-in was built with (its SHA-256 differs); install the plug-in again";
}

// Why the open file may not be loaded, or empty when it may: it must be a
// regular file whose SHA-256 is one the binary trusts.
std::string untrusted(int fd, const std::string& path, FileIdentity& identity) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return std::string("The file could not be opened: ") + std::strerror(errno);
    if (!S_ISREG(info.st_mode)) return "The file could not be opened: it is no regular file";
    identity = identity_of(info);
    {
        std::lock_guard lock(trust().mutex);
        if (std::ranges::find(trust().verified, identity) != trust().verified.end()) return {};
    }
    if (uint64_t(info.st_size) > largest_library) return damaged_bundle(path);
    Sha256 hash;
    std::vector<uint8_t> chunk(std::size_t(1) << 20);
    for (uint64_t offset = 0; offset < uint64_t(info.st_size);) {
        const ssize_t got = pread(fd, chunk.data(), chunk.size(), off_t(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::string("The file could not be read: ") + std::strerror(errno);
        if (got == 0) return damaged_bundle(path);
        hash.update({chunk.data(), std::size_t(got)});
        offset += uint64_t(got);
    }
    const std::string digest = hex_text(hash.finish());
    std::lock_guard lock(trust().mutex);
    if (std::ranges::find(trust().digests, digest) == trust().digests.end()) return damaged_bundle(path);
    trust().verified.push_back(identity);
    return {};
}

// Whether the path still names the file that was checked: one put in its
// place while the loader ran is not the file whose digest was found.
bool still_names(const std::string& path, const FileIdentity& identity) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && identity_of(info) == identity;
}

}  // namespace

bool trust_kernel_library(std::string_view digest) {
    std::lock_guard lock(trust().mutex);
    trust().digests.emplace_back(digest);
    return true;
}

std::shared_ptr<Library> Library::open(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("The file could not be opened: ") + std::strerror(errno);
        return nullptr;
    }
    FileIdentity identity;
    error = untrusted(fd, path, identity);
    close(fd);
    if (!error.empty()) return nullptr;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* text = dlerror();
        error = std::string("The file is no loadable kernel library: ") + (text ? text : "unknown reason");
        return nullptr;
    }
    if (!still_names(path, identity)) {
        dlclose(handle);
        error = "The file was replaced while it was loaded";
        return nullptr;
    }
    auto table_function = reinterpret_cast<abi::TableFunction>(dlsym(handle, abi::table_symbol));
    const abi::KernelTable* table = table_function ? table_function() : nullptr;
    if (!table) {
        dlclose(handle);
        error = "The file holds no kernel table";
        return nullptr;
    }
    if (table->abi_version != abi::version) {
        dlclose(handle);
        error = "The kernel table has version " + std::to_string(table->abi_version) + ", expected " +
                std::to_string(abi::version);
        return nullptr;
    }
    return std::shared_ptr<Library>(new Library(handle, table, path));
}

Library::~Library() { dlclose(handle_); }

std::shared_ptr<Function> Library::new_function(const std::string& name) {
    for (uint32_t i = 0; i < table_->count; ++i) {
        const abi::KernelEntry* entry = table_->entries[i];
        if (entry && entry->name && name == entry->name && entry->rows)
            return std::make_shared<Function>(shared_from_this(), entry);
    }
    return nullptr;
}

std::vector<std::string> Library::function_names() const {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < table_->count; ++i)
        if (table_->entries[i] && table_->entries[i]->name) names.emplace_back(table_->entries[i]->name);
    return names;
}

ComputePipelineState::ComputePipelineState(std::shared_ptr<Function> function) : function_(std::move(function)) {
    const abi::KernelEntry& entry = function_->entry();
    for (uint32_t i = 0; i < entry.argument_count; ++i) {
        const abi::ArgumentInfo& info = entry.arguments[i];
        arguments_.push_back(
            {info.name ? info.name : "", info.index, info.kind, info.access, info.presence, info.size});
        if (info.index >= uint32_t(abi::max_bindings)) continue;
        (info.kind == abi::ArgumentKind::texture ? declared_textures_ : declared_buffers_) |= 1u << info.index;
    }
}

}  // namespace velotone::cpu
