#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gpu/command_encoder.h"
#include "states/stream_space.h"

namespace velotone {

// A parameter block of a colour space as kernels read it: the flag byte,
// three zero bytes, then the N floats.
template <int N>
std::array<uint8_t, 4 + 4 * N> pack_params(const StreamSpace::Params<N>& params) {
    std::array<uint8_t, 4 + 4 * N> bytes{};
    bytes[0] = params.flag ? 1 : 0;
    std::memcpy(bytes.data() + 4, params.values, 4 * N);
    return bytes;
}

// The plain-data image of a colour space that kernels taking a whole space
// receive (236 bytes, every byte defined):
//   0-3 type (int32); 4 expandable; 5 transform function is identity;
//   6-69 matrix_a and 70-133 matrix_b (16 floats each, column order);
//   134-161 params_a and 162-205 params_b (as pack_params gives them);
//   206 transform table is identity; 207-209 zero;
//   210-221 forward table: enabled (1 byte, 3 zero), size (int32), channels
//   (int32); 222-233 the same for the inverse table; 234-235 zero.
// The table data pointers and the strings are not part of it.
inline constexpr std::size_t packed_stream_space_size = 236;
using PackedStreamSpace = std::array<uint8_t, packed_stream_space_size>;
PackedStreamSpace pack_stream_space(const StreamSpace& space);

// Binds pack_stream_space(space) at a kernel's slot.
void bind_stream_space(CommandEncoder& encoder, const StreamSpace& space, cpu::abi::ValueSlot<PackedStreamSpace> slot);

}  // namespace velotone
