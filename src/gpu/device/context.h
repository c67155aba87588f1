#pragma once

#include <memory>

#include "gpu/command_encoder.h"
#include "gpu/texture_desc.h"

namespace velotone {
class TextureHolder;
}

namespace velotone::cpu {
class CommandQueue;
class Device;
}  // namespace velotone::cpu

namespace velotone::device {

// What the command, texture and buffer objects know of where they run: the
// native command queue (not owned) and, through it, the device.
class Context {
public:
    explicit Context(const void* command_queue) : command_queue_(command_queue) {}

    const void* get_command_queue() const { return command_queue_; }
    cpu::CommandQueue* get_queue() const;
    // Null when there is no queue.
    cpu::Device* get_device() const;
    bool has_unified_memory() const;
    // The largest extent of a texture of `type` on the device: 16384 for 1D
    // and 2D, 2048 for 3D.
    CommandEncoder::Size get_texture_size_limit(TextureDesc::Type type) const;
    std::shared_ptr<TextureHolder> make_texture(std::size_t width, std::size_t height, std::size_t depth) const;

private:
    const void* command_queue_;
};

}  // namespace velotone::device
