#pragma once

// The rows of the pass kernel, shared with kernels whose work is a copy.

#include <cstdint>

#include "gpu/cpu/kernel_abi.h"

namespace velotone::kernels {

// dst(x, y, z) = src(x, y, z) when both have the same width and height,
// converted to the destination's format; otherwise
// dst(x, y) = bilinear(src, (x + 0.5) / dst.width, (y + 0.5) / dst.height),
// clamped to the edge. Arguments: gpu/kernels/pass_kernel_arguments.h.
void pass_rows(const cpu::abi::Arguments& a, uint32_t begin, uint32_t end);

}  // namespace velotone::kernels
