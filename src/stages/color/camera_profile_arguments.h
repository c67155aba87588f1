#pragma once

// The arguments of the camera profile kernel, for the host stage and the
// kernel alike.

#include "gpu/kernel_arguments.h"

namespace velotone::args::camera_profile {

inline constexpr const char* kernel = "kernel_velotone_camera_profile";
using args::destination;
using args::source;
// The profile's 3D table; without one the picture is copied.
inline constexpr TextureSlot profile{2};

}  // namespace velotone::args::camera_profile
