/*
 * Flattens a StreamSpace into a fixed byte image and hands that image to an encoder slot. The
 * offsets written here must agree with the layout the kernels read.
 */
#include "gpu/kernels/stream_space_binder.h"

namespace velotone {

namespace {

// Copies bytes instead of writing through a cast pointer, since offsets such as 134 need not suit
// the alignment of T. The offset is not checked.
template <typename T>
void put(PackedStreamSpace& bytes, std::size_t offset, const T& value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

void put_table(PackedStreamSpace& bytes, std::size_t offset, const StreamSpace::TableDescriptor& table) {
    bytes[offset] = table.enabled ? 1 : 0;
    put(bytes, offset + 4, table.size);
    put(bytes, offset + 8, table.channels);
}

}  // namespace

PackedStreamSpace pack_stream_space(const StreamSpace& space) {
    // Zeroing first gives the gaps, such as 207-209 and 234-235, a defined value.
    PackedStreamSpace bytes{};
    const StreamSpace::TransformFunction& function = space.transform_func;
    put(bytes, 0, space.type);
    bytes[4] = space.expandable ? 1 : 0;
    bytes[5] = function.is_identity ? 1 : 0;
    std::memcpy(bytes.data() + 6, function.matrix_a.memptr(), 64);
    std::memcpy(bytes.data() + 70, function.matrix_b.memptr(), 64);
    // 28 bytes, a 4-byte flag word and six floats, so the next block starts at 134 + 28 = 162.
    put(bytes, 134, pack_params(function.params_a));
    put(bytes, 162, pack_params(function.params_b));
    bytes[206] = space.transform_lut.is_identity ? 1 : 0;
    put_table(bytes, 210, space.transform_lut.forward);
    put_table(bytes, 222, space.transform_lut.inverse);
    return bytes;
}

void bind_stream_space(CommandEncoder& encoder, const StreamSpace& space, cpu::abi::ValueSlot<PackedStreamSpace> slot) {
    encoder.set(pack_stream_space(space), slot);
}

}  // namespace velotone
