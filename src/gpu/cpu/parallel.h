#pragma once

#include <cstddef>
#include <functional>

namespace velotone::cpu {

// Runs body(begin, end) over [0, count) split into bands of at least `grain`
// items, in parallel with oneTBB; returns when every band is done. All the
// device's threading goes through here.
void parallel_bands(std::size_t count, std::size_t grain, const std::function<void(std::size_t, std::size_t)>& body);

// memcpy and memset(0) of large blocks, split over the worker threads.
void parallel_copy(void* destination, const void* source, std::size_t bytes);
void parallel_zero(void* destination, std::size_t bytes);

}  // namespace velotone::cpu
