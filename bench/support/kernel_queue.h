#pragma once

// A command queue of the device cache, kept for the whole benchmark run,
// with the kernel library built in this tree as the default library.
// Benchmarks that include it link velotone_gpu and
// velotone_kernel_library_path.

#include "gpu/device/pipeline.h"
#include "gpu/device_cache.h"

namespace velotone::bench {

inline const void* kernel_queue() {
    static const void* queue = [] {
        device::set_default_library_path(VELOTONE_KERNEL_LIBRARY);
        static gpu_device_cache cache;
        return cache.get_default_command_queue();
    }();
    return queue;
}

}  // namespace velotone::bench
