#pragma once

// The arguments of the halation-bloom mixer kernel, for the host stage and
// the kernel alike.

#include <cstdint>

#include "gpu/kernel_arguments.h"

namespace velotone::args::halation_bloom_mixer {

inline constexpr const char* kernel = "kernel_halation_bloom_mixer";
// The picture before both effects, and the mix.
using args::destination;
using args::source;
// The two layers the inner stages rendered (half floats).
inline constexpr TextureSlot bloom_layer{2};
inline constexpr TextureSlot halation_layer{3};
// One-byte bools: which layers were rendered (the State copy's "enabled"
// bytes), and the user's two saved mask views.
inline constexpr ValueSlot<uint8_t> bloom_enabled{4};
inline constexpr ValueSlot<uint8_t> halation_enabled{5};
inline constexpr ValueSlot<uint8_t> bloom_view{6};
inline constexpr ValueSlot<uint8_t> halation_view{7};

}  // namespace velotone::args::halation_bloom_mixer
