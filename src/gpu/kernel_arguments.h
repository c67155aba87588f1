#pragma once

// The texture slots an image kernel's base binds for every stage: the
// source at 0 and the destination at 1 (a kernel without a source has its
// destination at 0). A kernel family's header names them among its own.

#include "gpu/cpu/kernel_abi.h"

namespace velotone::args {

using cpu::abi::BufferSlot;
using cpu::abi::TextureSlot;
using cpu::abi::ValueSlot;

inline constexpr TextureSlot source{0};
inline constexpr TextureSlot destination{1};
inline constexpr TextureSlot destination_without_source{0};

}  // namespace velotone::args
