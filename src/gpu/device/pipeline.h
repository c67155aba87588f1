#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace velotone::cpu {
class ComputePipelineState;
}

namespace velotone::device {

// A reflected kernel argument: its name, binding index and the decimal code
// of its kind ("0" buffer, "2" texture). For inspection only.
struct Argument {
    std::string name;
    int32_t index = 0;
    std::string type;
};

struct Pipeline {
    std::shared_ptr<cpu::ComputePipelineState> state;
    std::vector<Argument> arguments;
};

// Pipelines by native command queue and kernel name. Entries are only
// added; the first pipeline built for a (queue, name) pair serves every
// later Function of that pair, whatever library it names. Every look-up and
// build holds pipeline_cache_mutex.
using PipelineCache = std::unordered_map<const void*, std::unordered_map<std::string, Pipeline>>;
PipelineCache& pipeline_cache();
extern std::mutex pipeline_cache_mutex;

// The library file used when a Function names none: the plug-in bundle's
// default.metallib, unless a process-wide default was set (tests and tools
// that run outside a bundle point it at the built library).
std::string default_library_path();
void set_default_library_path(const std::string& path);

// The cached or newly built pipeline for `kernel_name` on the queue. Throws
// std::runtime_error with the error texts of the pipeline build.
Pipeline find_or_build_pipeline(const void* command_queue, const std::string& kernel_name,
                                const std::string& library_path);

}  // namespace velotone::device
