#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gpu/cpu/kernel_abi.h"

namespace velotone::cpu {

class Function;

// Makes the kernel library whose SHA-256 is `digest` (64 lower-case
// hexadecimal digits) one that Library::open loads. The build records the digest of
// each kernel library it makes in every binary that loads it, which calls
// this while it starts; returns true, for that static to hold.
bool trust_kernel_library(std::string_view digest);

// A kernel library file: a shared object exporting the kernel table. The
// file stays loaded while the Library or any Function or pipeline made from
// it exists.
class Library : public std::enable_shared_from_this<Library> {
public:
    // Null with a description in `error` when the file cannot be opened, is
    // no regular file, is not a library the program trusts (see
    // trust_kernel_library), cannot be loaded or is no kernel library. The
    // file's SHA-256 is checked before the loader maps it: a damaged
    // library would end the process in the loader or in its code, so one
    // that differs by a byte is refused as a damaged bundle.
    static std::shared_ptr<Library> open(const std::string& path, std::string& error);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    const std::string& path() const { return path_; }
    // The kernel registered under exactly `name`, or null.
    std::shared_ptr<Function> new_function(const std::string& name);
    std::vector<std::string> function_names() const;

private:
    Library(void* handle, const abi::KernelTable* table, std::string path)
        : handle_(handle), table_(table), path_(std::move(path)) {}

    void* handle_;
    const abi::KernelTable* table_;
    std::string path_;
};

class Function {
public:
    Function(std::shared_ptr<Library> library, const abi::KernelEntry* entry)
        : library_(std::move(library)), entry_(entry) {}

    const char* name() const { return entry_->name; }
    const abi::KernelEntry& entry() const { return *entry_; }

private:
    std::shared_ptr<Library> library_;
    const abi::KernelEntry* entry_;
};

// A reflected argument of a pipeline: name, binding index, kind code,
// access, whether every dispatch must bind it and, for a value, its size.
struct ArgumentReflection {
    std::string name;
    uint32_t index = 0;
    abi::ArgumentKind kind = abi::ArgumentKind::buffer;
    abi::Access access = abi::Access::read;
    abi::Presence presence = abi::Presence::required;
    // Bytes a value argument must be bound with (0: any length).
    uint32_t size = 0;
};

class ComputePipelineState {
public:
    explicit ComputePipelineState(std::shared_ptr<Function> function);

    std::size_t max_total_threads_per_threadgroup() const { return 1024; }
    std::size_t thread_execution_width() const { return 32; }
    const std::vector<ArgumentReflection>& arguments() const { return arguments_; }
    const abi::KernelEntry& entry() const { return function_->entry(); }
    const char* name() const { return function_->name(); }
    // Bit i: the argument list declares index i of the kind's table.
    uint32_t declared(abi::ArgumentKind kind) const {
        return kind == abi::ArgumentKind::texture ? declared_textures_ : declared_buffers_;
    }

private:
    std::shared_ptr<Function> function_;
    std::vector<ArgumentReflection> arguments_;
    uint32_t declared_textures_ = 0;
    uint32_t declared_buffers_ = 0;
};

}  // namespace velotone::cpu
