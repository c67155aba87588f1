#pragma once

// The arguments of the film profile kernel, for the host stage and the
// kernel alike.

#include <array>
#include <cstdint>

#include "gpu/kernel_arguments.h"

namespace velotone::args::film_profile {

inline constexpr const char* kernel = "kernel_velotone_film_profile";
using args::destination;
using args::source;
// The stock's tables T0 to T2: the stock, its highlight-compressed variant
// and its variant compensated for the print paper; without all three the
// picture is copied.
inline constexpr TextureSlot stock{2};
inline constexpr TextureSlot compressed_stock{3};
inline constexpr TextureSlot paper_stock{4};
inline constexpr std::array<TextureSlot, 3> tables{stock, compressed_stock, paper_stock};
// The profile impact k (1 by default).
inline constexpr ValueSlot<float> impact{5};
// The push or pull in Ev.
inline constexpr ValueSlot<float> iso{6};
// g = exp(-0.5 (2 iso)^2), the weight of normal processing.
inline constexpr ValueSlot<float> iso_weight{7};
// Nonzero with the highlight compression.
inline constexpr ValueSlot<uint32_t> compression{8};
// c, 0 to 1.
inline constexpr ValueSlot<float> compression_impact{9};
// Nonzero: T2 in place of T0.
inline constexpr ValueSlot<uint32_t> compensate_paper{10};

}  // namespace velotone::args::film_profile
