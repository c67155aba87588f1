#pragma once

// The arguments of the patch kernels of film damage, for the host stage and
// the kernels alike. A pass of n patches (1 to 4) binds each patch's
// picture and placement in turn after the source and the destination, and
// the picture mask after the last patch.

#include <cstdint>

#include "gpu/kernel_arguments.h"
#include "stages/damage/patch_placement.h"

namespace velotone::args::patch {

// The most patches one pass draws.
inline constexpr int32_t max_patches = 4;
// kernels[n - 1] draws n patches.
inline constexpr const char* kernels[max_patches] = {
    "kernel_velotone_patch01_overlay",
    "kernel_velotone_patch02_overlay",
    "kernel_velotone_patch03_overlay",
    "kernel_velotone_patch04_overlay",
};

// The picture read and the picture drawn on (they may be one texture).
using args::destination;
using args::source;
// Patch i's picture, 0 <= i < n.
constexpr TextureSlot patch(int32_t i) { return {uint32_t(2 + 2 * i)}; }
// Patch i's placement: one 76-byte record (a longer buffer is read from its
// start, a shorter one draws nothing).
constexpr BufferSlot<impl::PatchPlacement> placement(int32_t i) { return {uint32_t(3 + 2 * i)}; }
// The picture mask of a pass of n patches (red channel, 1 inside the
// picture), weighting every patch so that no damage lands on a gate.
constexpr TextureSlot overlay(int32_t n) { return {uint32_t(2 + 2 * n)}; }

}  // namespace velotone::args::patch
