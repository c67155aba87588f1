#include "gpu/cpu/library.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace velotone::cpu {

namespace {

// Whether [offset, offset + count * size) lies within a file of `file_size` bytes.
bool within(uint64_t offset, uint64_t count, uint64_t size, uint64_t file_size) {
    uint64_t bytes = 0, end = 0;
    return !__builtin_mul_overflow(count, size, &bytes) && !__builtin_add_overflow(offset, bytes, &end) &&
           end <= file_size;
}

bool read_at(int fd, void* data, std::size_t size, uint64_t offset) {
    return pread(fd, data, size, off_t(offset)) == ssize_t(size);
}

// Why the open file is not a whole 64-bit ELF shared object, or empty when
// it is: its header, its program and section header tables and every
// segment the loader maps must lie within the file. The loader maps the
// segments as they are declared, so a file cut short (as an interrupted
// copy leaves it) would fault on the pages past its end.
std::string incomplete_shared_object(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return std::string("The file could not be opened: ") + std::strerror(errno);
    if (!S_ISREG(info.st_mode)) return "The file could not be opened: it is no regular file";
    const auto file_size = uint64_t(info.st_size);
    Elf64_Ehdr header{};
    if (!read_at(fd, &header, sizeof header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB || header.e_type != ET_DYN ||
        header.e_phentsize != sizeof(Elf64_Phdr))
        return "The file is no loadable kernel library: it is no 64-bit shared object";

    const auto cut_short = [&] {
        return "The file could not be opened: it is cut short at " + std::to_string(file_size) + " bytes";
    };
    if (!within(header.e_phoff, header.e_phnum, sizeof(Elf64_Phdr), file_size) ||
        (header.e_shoff != 0 && !within(header.e_shoff, header.e_shnum, header.e_shentsize, file_size)))
        return cut_short();
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    if (!read_at(fd, segments.data(), segments.size() * sizeof(Elf64_Phdr), header.e_phoff)) return cut_short();
    for (const Elf64_Phdr& segment : segments)
        if (segment.p_type == PT_LOAD && !within(segment.p_offset, 1, segment.p_filesz, file_size)) return cut_short();
    return {};
}

}  // namespace

std::shared_ptr<Library> Library::open(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("The file could not be opened: ") + std::strerror(errno);
        return nullptr;
    }
    error = incomplete_shared_object(fd);
    close(fd);
    if (!error.empty()) return nullptr;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* text = dlerror();
        error = std::string("The file is no loadable kernel library: ") + (text ? text : "unknown reason");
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
        arguments_.push_back({info.name ? info.name : "", info.index, info.kind, info.access, info.presence});
        if (info.index >= uint32_t(abi::max_bindings)) continue;
        (info.kind == abi::ArgumentKind::texture ? declared_textures_ : declared_buffers_) |= 1u << info.index;
    }
}

}  // namespace velotone::cpu
