#pragma once

// The arguments of the halation kernels, for the host stage and the kernels
// alike. Every pass binds its source at texture 0 and its destination at 1.

#include <cstdint>

#include "gpu/kernel_arguments.h"

namespace velotone::args::halation_kernel {

// The gate of the light that reaches the base, on the encoded scale: mapped
// "exposure" "low" and "high". The mask and the contrast pass take this one
// argument set.
namespace limits {
inline constexpr ValueSlot<float> low{2};
inline constexpr ValueSlot<float> high{3};
}  // namespace limits

// The highlight mask: the full-size source (0) area-averaged into the mask
// at the working size (1).
namespace mask {
inline constexpr const char* kernel = "kernel_halation_mask";
using args::destination;
using args::source;
using limits::high;
using limits::low;
}  // namespace mask

// The emission: the working picture (0) into the light it sends into the
// base (1, the same size).
namespace contrast {
inline constexpr const char* kernel = "kernel_halation_contrast";
using args::destination;
using args::source;
using limits::high;
using limits::low;
}  // namespace contrast

// The halo composed with the full-size source (0) into the destination (1).
namespace layer {
inline constexpr const char* kernel = "kernel_halation_layer";
using args::destination;
using args::source;
// The working picture.
inline constexpr TextureSlot working{2};
// The blurred emission.
inline constexpr TextureSlot emission{3};
// The highlight mask, widened and blurred.
inline constexpr TextureSlot highlight_mask{4};
// "mask_view" "mode", the one byte as stored: the halo alone on black.
inline constexpr ValueSlot<uint8_t> mask_view{5};
// Mapped "opacity".
inline constexpr ValueSlot<float> opacity{6};
// Mapped "exposure" "threshold".
inline constexpr ValueSlot<float> threshold{7};
// Mapped "exposure" "low" and "high".
inline constexpr ValueSlot<float> low{8};
inline constexpr ValueSlot<float> high{9};
// Mapped "global_diffusion".
inline constexpr ValueSlot<float> global_diffusion{10};
// The tail's share 1 / (P - lowest P + 1).
inline constexpr ValueSlot<float> tail_share{11};
// Mapped "blue_compensation".
inline constexpr ValueSlot<float> blue_compensation{12};
// P, mapped "power".
inline constexpr ValueSlot<float> power{13};
// The picture mask (1 = picture; a 1 x 1 mask stands for the whole frame).
inline constexpr TextureSlot picture_mask{14};
}  // namespace layer

}  // namespace velotone::args::halation_kernel
