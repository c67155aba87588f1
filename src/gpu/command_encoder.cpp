#include "gpu/command_encoder.h"

#include "gpu/texture_holder.h"

namespace velotone {

namespace {

std::size_t groups_to_cover(std::size_t extent, std::size_t group) { return group ? (extent + group - 1) / group : 0; }

}  // namespace

CommandEncoder::ComputeSize CommandEncoder::ask_compute_size(std::size_t width, std::size_t height, std::size_t depth) {
    const std::size_t m = get_max_threads_per_threadgroup();
    std::size_t tw, th;
    if (m <= 256) {
        tw = 16;
        th = m / 16;
    } else if (m <= 1024) {
        tw = m / 16;
        th = 16;
    } else {
        tw = m / 32;
        th = 32;
    }
    const std::size_t gw = groups_to_cover(width, tw), gh = groups_to_cover(height, th);
    return {{tw * gw, th * gh, depth}, {tw, th, 1}, gw * gh};
}

CommandEncoder::ComputeSize CommandEncoder::ask_compute_size(const Size& size) {
    return ask_compute_size(size.width, size.height, size.depth);
}

CommandEncoder::ComputeSize CommandEncoder::ask_compute_size(const std::shared_ptr<TextureHolder>& texture) {
    const TextureDesc desc = texture->get_desc();
    return ask_compute_size(desc.width, desc.height, desc.depth);
}

void CommandEncoder::set(bool value, int index) { set(&value, 1, index); }
void CommandEncoder::set(char value, int index) { set(&value, 1, index); }
void CommandEncoder::set(int8_t value, int index) { set(&value, 1, index); }
void CommandEncoder::set(int16_t value, int index) { set(&value, 2, index); }
void CommandEncoder::set(int32_t value, int index) { set(&value, 4, index); }
void CommandEncoder::set(uint8_t value, int index) { set(&value, 1, index); }
void CommandEncoder::set(uint16_t value, int index) { set(&value, 2, index); }
void CommandEncoder::set(uint32_t value, int index) { set(&value, 4, index); }
void CommandEncoder::set(float value, int index) { set(&value, 4, index); }
// Armadillo fixed vectors and matrices: the elements only, in storage order.
void CommandEncoder::set(const math::float2& value, int index) { set(value.memptr(), 2 * 4, index); }
void CommandEncoder::set(const math::float3& value, int index) { set(value.memptr(), 3 * 4, index); }
void CommandEncoder::set(const math::float4& value, int index) { set(value.memptr(), 4 * 4, index); }
void CommandEncoder::set(const float2x2& value, int index) { set(value.memptr(), 4 * 4, index); }
void CommandEncoder::set(const float3x3& value, int index) { set(value.memptr(), 9 * 4, index); }
void CommandEncoder::set(const float4x4& value, int index) { set(value.memptr(), 16 * 4, index); }
void CommandEncoder::set(const uint2& value, int index) { set(value.data(), sizeof value, index); }
void CommandEncoder::set(const uint3& value, int index) { set(value.data(), sizeof value, index); }
void CommandEncoder::set(const uint4& value, int index) { set(value.data(), sizeof value, index); }
void CommandEncoder::set(const int2& value, int index) { set(value.data(), sizeof value, index); }
void CommandEncoder::set(const int3& value, int index) { set(value.data(), sizeof value, index); }
void CommandEncoder::set(const int4& value, int index) { set(value.data(), sizeof value, index); }
void CommandEncoder::set(const uchar2& value, int index) { set(value.data(), sizeof value, index); }
void CommandEncoder::set(const uchar3& value, int index) { set(value.data(), sizeof value, index); }
void CommandEncoder::set(const uchar4& value, int index) { set(value.data(), sizeof value, index); }

}  // namespace velotone
