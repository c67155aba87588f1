#pragma once

// The arguments of the identity table kernels, for the host and the kernels
// alike. Each takes the table's geometry from its texture.

#include "gpu/kernel_arguments.h"

namespace velotone::args::clut_identity {

inline constexpr const char* make_1d_kernel = "kernel_make1DLut";
inline constexpr const char* make_2d_kernel = "kernel_make2DLut";
inline constexpr const char* make_3d_kernel = "kernel_make3DLut";

// Every entry's colour is scale * c + offset.
struct ValueTransform {
    float scale = 1.0f;
    float offset = 0.0f;
};
static_assert(sizeof(ValueTransform) == 8);

// The table, written.
inline constexpr TextureSlot table{0};
inline constexpr ValueSlot<ValueTransform> value_transform{1};

}  // namespace velotone::args::clut_identity
