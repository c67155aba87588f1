#pragma once

// The arguments of the bloom stage's own kernels, for the host stage and the
// kernels alike. Every pass binds its source at texture 0 and its
// destination at 1.

#include <cstdint>

#include "gpu/kernel_arguments.h"

namespace velotone::args::film_bloom_kernel {

// The lights (0) held back along the edges into the working picture (1).
namespace mask_blender {
inline constexpr const char* kernel = "kernel_glowMaskBlender";
using args::destination;
using args::source;
// The edge mask of the working picture.
inline constexpr TextureSlot edges{2};
}  // namespace mask_blender

// The glow (0, at the working size) composed with the full-size picture into
// the destination (1).
namespace blender {
inline constexpr const char* kernel = "kernel_glowBlender";
using args::destination;
using args::source;
// The stage's source: the full-size picture before bloom.
inline constexpr TextureSlot picture{2};
// The lights at the working size.
inline constexpr TextureSlot lights{3};
// "mask_view" "mode", the one byte as stored: the bloom alone on black.
inline constexpr ValueSlot<uint8_t> mask_view{4};
// Mapped "lights_mask_level", "impact" and "saturation".
inline constexpr ValueSlot<float> lights_mask_level{5};
inline constexpr ValueSlot<float> impact{6};
inline constexpr ValueSlot<float> saturation{7};
// The picture mask (1 = picture; a 1 x 1 mask stands for the whole frame).
inline constexpr TextureSlot picture_mask{8};
}  // namespace blender

}  // namespace velotone::args::film_bloom_kernel
