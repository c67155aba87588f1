/*
 * Packs a colour space record into a flat array of 236 bytes and reads single fields back at fixed
 * offsets. The record has no alignment: the two matrices start at bytes 6 and 70, so the offsets
 * are part of the format and not those of the C++ struct.
 */
#include "gpu/kernels/stream_space_binder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace velotone {
namespace {

template <typename T>
T read(const std::array<uint8_t, packed_stream_space_size>& bytes, std::size_t offset) {
    // Copied with memcpy because offsets such as 6 are not aligned for a float, so reading through
    // a cast pointer would be undefined.
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

TEST(StreamSpaceBinderTest, PacksEveryFieldAtItsOffsetAndNothingElse) {
    static const float table_data[4] = {};
    StreamSpace space;
    space.type = 30;
    space.expandable = true;
    space.transform_func.is_identity = false;
    space.transform_func.matrix_a(2, 1) = 7.0f;   // column 1, row 2: element 6
    space.transform_func.matrix_b(0, 3) = -2.0f;  // element 12
    space.transform_func.params_a = {true, {1.5f, 0, 0, 0, 0, 6.0f}};
    space.transform_func.params_b = {true, {0, 0, 0, 0, 0, 0, 0, 0, 0, 9.0f}};
    // The table pointers are not packed: the first table's last number ends at byte 222, where the
    // second table starts.
    space.transform_lut = {false, {true, 65, 4, table_data}, {false, 2, 3, table_data}};

    const auto bytes = pack_stream_space(space);
    EXPECT_EQ(bytes.size(), 236u);
    EXPECT_EQ(read<int32_t>(bytes, 0), 30);
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[5], 0);
    EXPECT_EQ(read<float>(bytes, 6 + 4 * 6), 7.0f);
    // Setting one element leaves the identity's diagonal in place.
    EXPECT_EQ(read<float>(bytes, 6), 1.0f);
    EXPECT_EQ(read<float>(bytes, 70 + 4 * 12), -2.0f);
    EXPECT_EQ(bytes[134], 1);
    EXPECT_EQ(read<float>(bytes, 138), 1.5f);
    // The sixth parameter, at 138 + 4 * 5; likewise the tenth of the other set lies at 166 + 4 * 9
    // = 202.
    EXPECT_EQ(read<float>(bytes, 158), 6.0f);
    EXPECT_EQ(bytes[162], 1);
    EXPECT_EQ(read<float>(bytes, 202), 9.0f);
    EXPECT_EQ(bytes[206], 0);
    EXPECT_EQ(bytes[210], 1);
    EXPECT_EQ(read<int32_t>(bytes, 214), 65);
    EXPECT_EQ(read<int32_t>(bytes, 218), 4);
    EXPECT_EQ(bytes[222], 0);
    EXPECT_EQ(read<int32_t>(bytes, 226), 2);
    EXPECT_EQ(read<int32_t>(bytes, 230), 3);
    // The padding bytes are zero, whatever the record's own padding holds.
    for (std::size_t offset : {135, 136, 137, 163, 164, 165, 207, 208, 209, 211, 212, 213, 223, 224, 225, 234, 235})
        EXPECT_EQ(bytes[offset], 0) << offset;
}

TEST(StreamSpaceBinderTest, DefaultSpacePacksItsIdentities) {
    const auto bytes = pack_stream_space(StreamSpace{});
    EXPECT_EQ(bytes[5], 1);
    EXPECT_EQ(bytes[206], 1);
    // In a 4 x 4 matrix stored flat the diagonal is elements 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(read<float>(bytes, 6 + 4 * i), i % 5 == 0 ? 1.0f : 0.0f);
    EXPECT_EQ(read<int32_t>(bytes, 214), 1);
    EXPECT_EQ(read<int32_t>(bytes, 218), 4);
}

}  // namespace
}  // namespace velotone
