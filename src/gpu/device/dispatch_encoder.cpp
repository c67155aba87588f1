/*
 * Binds textures, buffers and raw bytes to one compute encoder, and works out from the pipeline's
 * limits how many thread groups cover a given size.
 */
#include "gpu/device/dispatch_encoder.h"

#include <stdexcept>

#include "gpu/cpu/device.h"
#include "gpu/memory_holder.h"
#include "gpu/texture_holder.h"

namespace velotone::device {

std::size_t DispatchEncoder::get_max_threads_per_threadgroup() const {
    return pipeline_state_->max_total_threads_per_threadgroup();
}

CommandEncoder::ComputeSize DispatchEncoder::ask_compute_size(std::size_t width, std::size_t height,
                                                              std::size_t depth) {
    const std::size_t m = pipeline_state_->max_total_threads_per_threadgroup();
    const std::size_t e = pipeline_state_->thread_execution_width();
    const std::size_t tw = m <= 256 ? e : m / e;
    const std::size_t th = m <= 256 ? m / e : e;
    // Rounds up, so the last groups may reach past the edge: 1920 x 1080 with M = 512 and E = 32
    // gives groups of 16 x 32 and a grid of 120 x 34, which covers 1088 rows.
    const std::size_t gw = (width + tw - 1) / tw, gh = (height + th - 1) / th;
    // Depth passes through undivided because a group is one thread deep.
    return {{gw, gh, depth}, {tw, th, 1}, gw * gh};
}

void DispatchEncoder::set(const std::shared_ptr<TextureHolder>& texture, int index) {
    if (!compute_encoder_) throw std::runtime_error("Unable to pass texture to null kernel");
    compute_encoder_->set_texture(cpu::texture_from_handle(texture->get_memory()), index);
}

void DispatchEncoder::set(const std::shared_ptr<MemoryHolder>& buffer, int index) {
    if (!compute_encoder_) throw std::runtime_error("Unable to pass buffer to null kernel");
    // The 0 is the byte offset: a buffer is bound from its start.
    compute_encoder_->set_buffer(cpu::buffer_from_handle(buffer->get_memory()), 0, index);
}

void DispatchEncoder::set(const void* bytes, std::size_t length, int index) {
    if (!compute_encoder_) throw std::runtime_error("Unable to pass bytes to null kernel");
    compute_encoder_->set_bytes(bytes, length, index);
}

}  // namespace velotone::device
