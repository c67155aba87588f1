#pragma once

// The arguments of the part fit kernel, for the host stage and the kernel
// alike.

#include <array>
#include <cstddef>
#include <cstdint>

#include "gpu/kernel_arguments.h"

namespace velotone::args::part_fit {

inline constexpr const char* kernel = "kernel_part_fit";
// The drawn part: an 8-bit texture of the picture's bytes.
inline constexpr TextureSlot part = args::source;
// The window of the fitted picture.
using args::destination;

struct Extent {
    uint32_t width = 0, height = 0;
};
static_assert(sizeof(Extent) == 8 && offsetof(Extent, height) == 4);
// A place in pixels, first column and row in texture order.
struct Position {
    int32_t x = 0, y = 0;
};
static_assert(sizeof(Position) == 8 && offsetof(Position, y) == 4);

inline constexpr ValueSlot<Extent> picture_size{2};
inline constexpr ValueSlot<Extent> fitted_size{3};
// The part's place in the picture.
inline constexpr ValueSlot<Position> part_origin{4};
// The window's place in the fitted picture.
inline constexpr ValueSlot<Position> window_origin{5};
// 0 bilinear, 1 bicubic, 2 smooth bicubic, 3 box average.
inline constexpr ValueSlot<int32_t> resample_mode{6};
// A byte b of channel c reads as b gain[c] + offset[c] (red, green, blue,
// alpha).
inline constexpr ValueSlot<std::array<float, 4>> gain{7};
inline constexpr ValueSlot<std::array<float, 4>> offset{8};

}  // namespace velotone::args::part_fit
