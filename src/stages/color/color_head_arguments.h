#pragma once

// The arguments of the colour head kernel, for the host stage and the
// kernel alike.

#include <cstdint>

#include "gpu/kernel_arguments.h"

namespace velotone::args::color_head {

inline constexpr const char* kernel = "kernel_color_head";
using args::destination;
using args::source;
// The picture mask (its red channel, 1 inside the picture); without one
// the whole frame.
inline constexpr TextureSlot mask{2};
// Filtration, -1 to 1 each.
inline constexpr ValueSlot<float> yellow{3};
inline constexpr ValueSlot<float> magenta{4};
inline constexpr ValueSlot<float> cyan{5};
// The filtration's gain (the stage binds 1).
inline constexpr ValueSlot<float> gain{6};
// 0 to 1: how much of the filtration's neutral part is taken out.
inline constexpr ValueSlot<float> preserve_exposure{7};
// Split toning, warm (+) or cool (-), 0 while toning is off.
inline constexpr ValueSlot<float> shadows{8};
inline constexpr ValueSlot<float> midtones{9};
inline constexpr ValueSlot<float> highlights{10};
// 0 to 1.
inline constexpr ValueSlot<float> opacity{11};
// preserve_density_mode, or 0.
inline constexpr ValueSlot<int32_t> mode{12};
inline constexpr int32_t preserve_density_mode = 2;

}  // namespace velotone::args::color_head
