/*
 * Answers questions about the device behind an opaque queue handle and creates textures for that
 * queue. The device is looked up through the queue on each call, and a null handle gives no
 * device, which the queries answer with defaults.
 */
#include "gpu/device/context.h"

#include "gpu/cpu/device.h"
#include "gpu/texture_holder.h"

namespace velotone::device {

cpu::CommandQueue* Context::get_queue() const { return cpu::queue_from_handle(command_queue_); }

cpu::Device* Context::get_device() const { return command_queue_ ? get_queue()->device() : nullptr; }

bool Context::has_unified_memory() const {
    const cpu::Device* device = get_device();
    return device && device->has_unified_memory();
}

CommandEncoder::Size Context::get_texture_size_limit(TextureDesc::Type type) const {
    const cpu::Device* device = get_device();
    // Stays in force for every type when there is no device.
    std::size_t limit = 16384;
    if (device) {
        if (type == TextureDesc::Type::i3D) {
            limit = 2048;
        } else {
            using cpu::GpuFamily;
            // One of these families is enough for 16384; a device with none of them gets 8192.
            const bool large = device->supports_family(GpuFamily::apple3) ||
                               device->supports_family(GpuFamily::apple4) ||
                               device->supports_family(GpuFamily::apple5) || device->supports_family(GpuFamily::mac2) ||
                               device->supports_family(GpuFamily::mac_catalyst2);
            limit = large ? 16384 : 8192;
        }
    }
    return {limit, limit, limit};
}

std::shared_ptr<TextureHolder> Context::make_texture(std::size_t width, std::size_t height, std::size_t depth) const {
    TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.depth = depth;
    desc.channels = 4;
    // Depth decides first: 64x1x4 is 3D, 64x64x1 is 2D and 64x1x1 is 1D. The type must be set
    // before the pixel format, which is chosen from it.
    desc.type = depth > 1 ? TextureDesc::Type::i3D : height != 1 ? TextureDesc::Type::i2D : TextureDesc::Type::i1D;
    desc.pixel_format = default_pixel_format(desc.type);
    desc.mem_flags = 1;
    return TextureHolder::Make(command_queue_, desc);
}

}  // namespace velotone::device
