#pragma once

// The arguments of the blend kernel, for the host stage and the kernel
// alike.

#include <cstdint>

#include "gpu/kernel_arguments.h"

namespace velotone::args::blend_kernel {

inline constexpr const char* kernel = "kernel_blend";
using args::destination;
using args::source;
// Without it the source is copied.
inline constexpr TextureSlot overlay{2};
// Non-zero when a mask is bound.
inline constexpr ValueSlot<uint32_t> has_mask{3};
inline constexpr ValueSlot<float> opacity{4};
// 0 mixes, any other value adds.
inline constexpr ValueSlot<int32_t> option_a{5};
// 0 keeps the source's alpha, any other value blends alpha too.
inline constexpr ValueSlot<int32_t> option_b{6};
// Sampled at the pixel's normalised coordinates; 1 x 1 of ones: no masking.
inline constexpr TextureSlot mask{7};

}  // namespace velotone::args::blend_kernel
