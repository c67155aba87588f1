#pragma once

// The arguments of the table conversions, for the host and the kernels
// alike: each writes the destination table at the colours its entries
// address, looking them up in the source table.

#include "gpu/kernel_arguments.h"

namespace velotone::args::clut_transform {

inline constexpr const char* convert_1d_to_2d_kernel = "kernel_convert1DLut_to_2DLut";
inline constexpr const char* convert_1d_to_3d_kernel = "kernel_convert1DLut_to_3DLut";
inline constexpr const char* convert_2d_to_1d_kernel = "kernel_convert2DLut_to_1DLut";
inline constexpr const char* resample_2d_kernel = "kernel_resample2DLut_to_2DLut";
inline constexpr const char* convert_2d_to_3d_kernel = "kernel_convert2DLut_to_3DLut";
inline constexpr const char* convert_3d_to_1d_kernel = "kernel_convert3DLut_to_1DLut";
inline constexpr const char* convert_3d_to_2d_kernel = "kernel_convert3DLut_to_2DLut";
inline constexpr const char* resample_3d_kernel = "kernel_resample3DLut_to_3DLut";
inline constexpr const char* passthrough_kernel = "kernel_passthrough";

// The destination's identity (the destination itself, not read).
inline constexpr TextureSlot identity{0};
using args::destination;
// The source table, "source" in the kernels' lists.
inline constexpr TextureSlot table{2};

}  // namespace velotone::args::clut_transform
