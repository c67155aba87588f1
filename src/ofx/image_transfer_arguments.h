#pragma once

// The arguments of the transfer kernels between host pictures (RGBA rows in
// a buffer) and textures, for the host and the kernels alike.

#include <cstddef>
#include <cstdint>

#include "gpu/kernel_arguments.h"

namespace velotone::args::image_transfer {

// Uploads: the buffer's rows into the texture.
inline constexpr const char* buffer_to_texture_kernel = "kernel_buffer_to_texture";
inline constexpr const char* rgba8b_to_texture_kernel = "kernel_rgba8b_to_texture";
// Downloads: the texture into the buffer's rows.
inline constexpr const char* texture_to_buffer_kernel = "kernel_texture_to_buffer";
inline constexpr const char* texture_to_rgba8b_kernel = "kernel_texture_to_rgba8b";

// The host picture's RGBA rows: floats for the float kernels, 8-bit values
// for the rgba8b ones.
namespace upload {
inline constexpr BufferSlot<std::byte> pixels{0};
inline constexpr TextureSlot texture{1};
// Non-zero: every value is made finite in the texture's precision on the
// way (the float upload only).
inline constexpr ValueSlot<uint32_t> finite{3};
}  // namespace upload

namespace download {
inline constexpr TextureSlot texture{0};
// Written.
inline constexpr BufferSlot<std::byte> pixels{1};
}  // namespace download

// The buffer's row pitch in bytes; 0: packed rows.
inline constexpr ValueSlot<uint32_t> bytes_per_row{2};
// Non-zero: the host stores its rows top down, so buffer row 0 is the
// picture's last row (the rows lie at -bytes_per_row from each other).
inline constexpr ValueSlot<uint32_t> last_row_first{4};

// The pixels a download writes: columns x1 to x2 - 1 of rows y1 to y2 - 1
// (the whole picture when unbound).
struct Window {
    uint32_t x1, y1, x2, y2;
};
static_assert(sizeof(Window) == 16);
inline constexpr ValueSlot<Window> window{3};

}  // namespace velotone::args::image_transfer
