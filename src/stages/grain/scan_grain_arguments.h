#pragma once

// The arguments of the scan grain kernel, for the host stage and the kernel
// alike.

#include <cstdint>

#include "gpu/kernel_arguments.h"

namespace velotone::args::scan_grain {

inline constexpr const char* kernel = "kernel_scan_grain";
// The picture, read at the source and written at the destination (the stage
// binds one texture at both).
using args::destination;
using args::source;
// The noise's size: 2.4 at 1920 x 1080, following the frame.
inline constexpr ValueSlot<float> size{2};
// Half the quadratic amount, and the quadratic tonal amounts.
inline constexpr ValueSlot<float> amount{3};
inline constexpr ValueSlot<float> shadows{4};
inline constexpr ValueSlot<float> midtones{5};
inline constexpr ValueSlot<float> highlights{6};
// The coarser octave's growth factor, 1.2 to 4.
inline constexpr ValueSlot<float> cluster_size{7};
// 0: grey noise.
inline constexpr ValueSlot<int32_t> coloured{8};
// The layer correlation: 1 is grey noise.
inline constexpr ValueSlot<float> color{9};
// The lattice angle, radians.
inline constexpr ValueSlot<float> rotation{10};
// A new value in [0, 1) every run: the frame's seed.
inline constexpr ValueSlot<float> random{11};

}  // namespace velotone::args::scan_grain
