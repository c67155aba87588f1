#pragma once

// Per-thread scratch memory for kernel bands.

#include <cstddef>
#include <vector>

namespace velotone::kernels {

// `count` floats of per-thread scratch memory in `slot` (0 to 7), kept
// across bands and dispatches so that bands allocate nothing. One band uses
// each slot for one purpose at a time.
inline float* thread_scratch(int slot, std::size_t count) {
    thread_local std::vector<float> buffers[8];
    std::vector<float>& buffer = buffers[slot & 7];
    if (buffer.size() < count) buffer.resize(count);
    return buffer.data();
}

}  // namespace velotone::kernels
