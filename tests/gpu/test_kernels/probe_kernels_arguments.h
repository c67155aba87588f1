#pragma once

// The arguments of the kernels only tests use, for the tests and the
// kernels alike.

#include <cstdint>

#include "gpu/kernel_arguments.h"

namespace velotone::args::probe_kernels {

// Reports what the device handed it (every index of both tables declared).
namespace probe {
inline constexpr const char* kernel = "kernel_probe";
inline constexpr BufferSlot<uint32_t> report{0};
}  // namespace probe

// Fills its destination with 0.25, registered behind the "GPUPipelines::"
// prefix only.
namespace prefixed_fill {
inline constexpr const char* registered_kernel = "GPUPipelines::kernel_prefixed_fill";
inline constexpr TextureSlot destination{0};
}  // namespace prefixed_fill

// Moves the picture one pixel right: reads a neighbour.
namespace shift_right {
inline constexpr const char* kernel = "kernel_shift_right";
using args::destination;
using args::source;
}  // namespace shift_right

// Marks the first column only.
namespace mark_first_column {
inline constexpr const char* kernel = "kernel_mark_first_column";
inline constexpr TextureSlot destination{0};
}  // namespace mark_first_column

// Adds 0.25 to the first column of its source; reads only the pixel it
// writes, so it may run in place.
namespace add_to_first_column {
inline constexpr const char* kernel = "kernel_add_to_first_column";
using args::destination;
using args::source;
}  // namespace add_to_first_column

// Reads a value at an index its list does not declare.
namespace undeclared_value {
inline constexpr const char* kernel = "kernel_undeclared_value";
inline constexpr TextureSlot destination{0};
inline constexpr ValueSlot<float> undeclared{1};
}  // namespace undeclared_value

// Fills its destination with the value it declares as a float.
namespace declared_value {
inline constexpr const char* kernel = "kernel_declared_value";
inline constexpr TextureSlot destination{0};
inline constexpr ValueSlot<float> level{1};
}  // namespace declared_value

}  // namespace velotone::args::probe_kernels
