#pragma once

// The arguments of the channel plane kernels, for the host and the kernels
// alike: the split of a texture's channel into a float plane and the merge
// of a plane back into its channel.

#include <cstdint>

#include "gpu/kernel_arguments.h"

namespace velotone::args::channels {

// A plane and how it encodes its channel (ChannelsTransform), at
// consecutive indexes from the plane on.
struct PlaneSlots {
    // width x height floats, row by row.
    BufferSlot<float> plane;
    ValueSlot<int32_t> width;
    ValueSlot<int32_t> height;
    // The texture channel i, 0 to 3.
    ValueSlot<int32_t> channel;
    // The range a_i and gain b_i.
    ValueSlot<float> a;
    ValueSlot<float> b;
    // Non-zero clamps plane values to [0, 1].
    ValueSlot<uint32_t> c;
    // 0 texture to plane, 1 plane to texture, 2 copy.
    ValueSlot<int32_t> direction;
    // 0, the only encoding.
    ValueSlot<int32_t> type;
};

namespace split {
inline constexpr const char* kernel = "image_to_one_channel";
using args::source;
inline constexpr PlaneSlots plane{{1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}};
}  // namespace split

namespace merge {
inline constexpr const char* kernel = "one_channel_to_image";
// The texture written, bound at both: read at 0, written at 1.
using args::destination;
using args::source;
inline constexpr PlaneSlots plane{{2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}};
}  // namespace merge

}  // namespace velotone::args::channels
