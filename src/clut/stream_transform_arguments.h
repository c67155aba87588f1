#pragma once

// The arguments of the stream transform kernel, for the host and the kernel
// alike, and its two parameter blocks as the kernel reads them.

#include <array>
#include <cstdint>

#include "gpu/kernel_arguments.h"

namespace velotone::args::stream_transform {

inline constexpr const char* kernel = "kernel_stream_transform_ext";

// The space's transfer curve: a flag (is the curve used), then exponent e,
// input offset a, input gain b, output offset c, output gain g and one
// unused value. The curve y = g spow(b x + a, e) + c takes a working value x
// to the space's code y, so a gamma-2.0 space on the 2.2 working encoding
// carries e = 10/9 (close to 2.2 / 2.0).
struct TransferParams {
    uint8_t flag;
    uint8_t padding[3];
    float exponent, input_offset, input_gain, output_offset, output_gain, unused;
};
static_assert(sizeof(TransferParams) == 28);

// The second parameter block: its flag switches the 4 x 4 matrices on.
struct MatrixParams {
    uint8_t flag;
    uint8_t padding[3];
    float values[10];
};
static_assert(sizeof(MatrixParams) == 44);

using args::destination;
using args::source;
// The space's 3D table (tetrahedral).
inline constexpr TextureSlot table{2};
inline constexpr ValueSlot<TransferParams> params_a{3};
inline constexpr ValueSlot<MatrixParams> params_b{4};
// Into the working space and back out of it: 16 floats, column order
// (identities when unbound).
inline constexpr ValueSlot<std::array<float, 16>> matrix_a{5};
inline constexpr ValueSlot<std::array<float, 16>> matrix_b{6};
// 1 into the working space, 0 back out of it, any other the table alone.
inline constexpr ValueSlot<int32_t> direction{7};
// Non-zero switches a part on: the table, the function (curve and
// matrices), the ACEScct view curve in place of the table's inside.
inline constexpr ValueSlot<uint32_t> table_in_use{8};
inline constexpr ValueSlot<uint32_t> function_in_use{9};
inline constexpr ValueSlot<uint32_t> is_aces_cct{10};
// dst = src + (t(src) - src) * amount.
inline constexpr ValueSlot<float> amount{11};

}  // namespace velotone::args::stream_transform
