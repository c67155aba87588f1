/*
 * Turns a kernel name into a compute pipeline and remembers it per command queue. A look-up that
 * misses loads the library, finds the function, builds the state and reflects its arguments, all
 * while pipeline_cache_mutex is held. The default library path has a mutex of its own, which is
 * taken inside that build, so code holding default_path_mutex must not go on to take the cache
 * mutex.
 */
#include "gpu/device/pipeline.h"

#include <stdexcept>

#include "base/error.h"
#include "gpu/cpu/device.h"
#include "states/bundle_paths.h"

namespace velotone::device {

namespace {

// Tried in front of a kernel name that the library does not know as given.
constexpr const char* name_prefix = "GPUPipelines::";

std::mutex default_path_mutex;
// An empty path means that no default was set. Callers hold default_path_mutex while they use the
// reference.
std::string& default_path_override() {
    static std::string path;
    return path;
}

Pipeline build_pipeline(cpu::Device& device, const std::string& kernel_name, const std::string& library_path) {
    const std::string path = library_path.empty() ? default_library_path() : library_path;
    std::string error;
    auto library = device.new_library(path, error);
    if (!library)
        throw std::runtime_error(error_message_format("New library %s cannot be created for kernel %s: %s",
                                                      path.c_str(), kernel_name.c_str(), error.c_str()));
    auto function = library->new_function(kernel_name);
    // The name as given comes first, so \"blur\" is looked up as blur and only then as
    // GPUPipelines::blur.
    if (!function) function = library->new_function(name_prefix + kernel_name);
    if (!function)
        throw std::runtime_error(
            error_message_format("New kernel %s cannot be created from library %s", kernel_name.c_str(), path.c_str()));
    Pipeline pipeline;
    pipeline.state = device.new_compute_pipeline_state(function, error);
    if (!pipeline.state)
        throw std::runtime_error(error_message_format("New pipeline cannot be created for %s from library %s: %s",
                                                      kernel_name.c_str(), path.c_str(), error.c_str()));
    // Copies the reflection into plain values, with the kind written as a decimal number.
    for (const cpu::ArgumentReflection& argument : pipeline.state->arguments())
        pipeline.arguments.push_back(
            {argument.name, int32_t(argument.index), std::to_string(static_cast<uint32_t>(argument.kind))});
    return pipeline;
}

}  // namespace

std::mutex pipeline_cache_mutex;

// Returns the map without locking it: hold pipeline_cache_mutex for as long as the reference is
// used.
PipelineCache& pipeline_cache() {
    static PipelineCache cache;
    return cache;
}

std::string default_library_path() {
    {
        std::lock_guard lock(default_path_mutex);
        // Returned by value, so the copy is made before the lock is released.
        if (!default_path_override().empty()) return default_path_override();
    }
    return ofx::metal_library_path();
}

void set_default_library_path(const std::string& path) {
    std::lock_guard lock(default_path_mutex);
    // Affects only pipelines built from now on, as cached ones stay. An empty path brings back the
    // bundle's library.
    default_path_override() = path;
}

Pipeline find_or_build_pipeline(const void* command_queue, const std::string& kernel_name,
                                const std::string& library_path) {
    Pipeline pipeline;
    {
        // Held through the build as well, so two threads asking for the same new kernel build it
        // once; builds of different kernels also wait for each other.
        std::lock_guard lock(pipeline_cache_mutex);
        PipelineCache& cache = pipeline_cache();
        auto queue_entry = cache.find(command_queue);
        if (queue_entry != cache.end()) {
            auto kernel_entry = queue_entry->second.find(kernel_name);
            if (kernel_entry != queue_entry->second.end()) pipeline = kernel_entry->second;
        }
        if (!pipeline.state) {
            cpu::CommandQueue* queue = cpu::queue_from_handle(command_queue);
            if (!queue)
                throw std::runtime_error(
                    error_message_format("Make new pipeline for kernel %s error", kernel_name.c_str()));
            pipeline = build_pipeline(*queue->device(), kernel_name, library_path);
            if (!pipeline.state)
                throw std::runtime_error(
                    error_message_format("Make new pipeline for kernel %s error", kernel_name.c_str()));
            // Reached only after a successful build, so a failed one leaves no entry and is tried
            // again on the next call.
            cache[command_queue][kernel_name] = pipeline;
        }
    }
    if (!pipeline.state)
        throw std::runtime_error(
            error_message_format("Kernel %s could not execute with nil pipeline", kernel_name.c_str()));
    // The copy shares the state through its shared_ptr and stays usable after the lock is gone.
    return pipeline;
}

}  // namespace velotone::device
