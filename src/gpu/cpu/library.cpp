#include "gpu/cpu/library.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>

namespace velotone::cpu {

std::shared_ptr<Library> Library::open(const std::string& path, std::string& error) {
    struct stat info{};
    if (stat(path.c_str(), &info) != 0) {
        error = std::string("The file could not be opened: ") + std::strerror(errno);
        return nullptr;
    }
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
        arguments_.push_back({info.name ? info.name : "", info.index, info.kind, info.access});
    }
}

}  // namespace velotone::cpu
