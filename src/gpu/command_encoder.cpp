/*
 * Turns an extent into whole threadgroups shaped by the pipeline's thread limit; the overloads for
 * a size and a texture both end in the one for three numbers.
 */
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
    // With m = 512 a group is 32 x 16, so a 100 x 100 extent takes 4 x 7 groups: grid 128 x 112,
    // groups 28.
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

}  // namespace velotone
