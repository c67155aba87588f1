#pragma once

// The arguments of the bloom lights' kernels, for the emitter, the inverse
// mask and the kernels alike. Every pass binds its source at texture 0 and
// its destination at 1.

#include <cstdint>

#include "gpu/kernel_arguments.h"

namespace velotone::args::film_bloom_emitter_kernel {

// The working picture (0) into its thresholded lights (1).
namespace upper_threshold {
inline constexpr const char* kernel = "kernel_glowUpperThreshold";
using args::destination;
using args::source;
// The threshold t, on the encoded scale.
inline constexpr ValueSlot<float> threshold{2};
// The knee's half-width as a share f of the threshold in linear light.
inline constexpr ValueSlot<float> falloff{3};
}  // namespace upper_threshold

// The thresholded lights (0) into the mask of where they are not (1).
namespace reversed_edges {
inline constexpr const char* kernel = "kernel_glowReveresedEdges";
using args::destination;
using args::source;
// A one-byte bool, always true: the mask of where the lights are not (false
// would mark where they are).
inline constexpr ValueSlot<uint8_t> reversed{2};
}  // namespace reversed_edges

// The lights made brighter in place (source and destination one texture).
namespace brightness {
inline constexpr const char* kernel = "kernel_glowBrightness";
using args::destination;
using args::source;
// 2.5 x the Options' brightness.
inline constexpr ValueSlot<float> gain{2};
}  // namespace brightness

// The lights held back by the blurred inverse mask, in place.
namespace blend_inverse_mask {
inline constexpr const char* kernel = "kernel_glowBlendInverseMask";
using args::destination;
using args::source;
inline constexpr TextureSlot inverse_mask{2};
}  // namespace blend_inverse_mask

}  // namespace velotone::args::film_bloom_emitter_kernel
