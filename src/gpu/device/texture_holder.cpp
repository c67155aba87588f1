/*
 * Creates or wraps a device texture and moves pixels between it and host memory or device buffers.
 * A new texture is checked against the size limit, allocated, and then filled if data was given; a
 * wrapped one takes its description from the native texture. Transfers use tightly packed rows and
 * layers, with sizes worked out from desc_. Host reads first synchronize the texture on the
 * holder's queue and wait, so that they see what the device wrote.
 */
#include "gpu/device/texture_holder.h"

#include <stdexcept>

#include "base/log.h"
#include "gpu/cpu/device.h"

namespace velotone::device {

namespace {

cpu::PixelFormat device_format(TextureDesc::PixelFormat format) {
    switch (format) {
        case TextureDesc::PixelFormat::rgba16float:
            return cpu::PixelFormat::rgba16float;
        case TextureDesc::PixelFormat::rgba32float:
            return cpu::PixelFormat::rgba32float;
        case TextureDesc::PixelFormat::rgba8uint:
            return cpu::PixelFormat::rgba8unorm;
        case TextureDesc::PixelFormat::rgba16uint:
            return cpu::PixelFormat::rgba16uint;
        case TextureDesc::PixelFormat::rgba32uint:
            return cpu::PixelFormat::rgba32uint;
    }
    // Reached only by a value outside the cases above.
    throw std::runtime_error("Unsupported texture pixel format");
}

// The formats a wrapped texture may have, by what they are taken for.
TextureDesc::PixelFormat wrapped_format(cpu::PixelFormat format) {
    switch (format) {
        case cpu::PixelFormat::rgba16float:
            return TextureDesc::PixelFormat::rgba16float;
        case cpu::PixelFormat::rgba32float:
            return TextureDesc::PixelFormat::rgba32float;
        // These three all become rgba8uint, so the description does not tell BGRA from RGBA order.
        case cpu::PixelFormat::rgba8uint:
        case cpu::PixelFormat::bgra8unorm:
        case cpu::PixelFormat::bgra8unorm_srgb:
            return TextureDesc::PixelFormat::rgba8uint;
        case cpu::PixelFormat::rgba16uint:
            return TextureDesc::PixelFormat::rgba16uint;
        case cpu::PixelFormat::rgba32uint:
            return TextureDesc::PixelFormat::rgba32uint;
        case cpu::PixelFormat::rgba8unorm:
            break;
    }
    throw std::runtime_error("Unsupported texture pixel format");
}

cpu::TextureType device_type(TextureDesc::Type type) {
    switch (type) {
        case TextureDesc::Type::i1D:
            return cpu::TextureType::type1D;
        case TextureDesc::Type::i2D:
            return cpu::TextureType::type2D;
        case TextureDesc::Type::i3D:
            return cpu::TextureType::type3D;
    }
    throw std::runtime_error("Unsupported texture type");
}

// The reverse of device_type, used when a native texture is wrapped.
TextureDesc::Type wrapped_type(cpu::TextureType type) {
    switch (type) {
        case cpu::TextureType::type1D:
            return TextureDesc::Type::i1D;
        case cpu::TextureType::type2D:
            return TextureDesc::Type::i2D;
        case cpu::TextureType::type3D:
            return TextureDesc::Type::i3D;
    }
    throw std::runtime_error("Unsupported texture type");
}

uint32_t usage_of(uint32_t mem_flags) {
    // The order of the tests matters: flags of 9 hold both bits and get the render target usage
    // too, flags of 1 get read and write, and flags with neither bit are read-only.
    if (mem_flags & 8) return cpu::usage_shader_read | cpu::usage_shader_write | cpu::usage_render_target;
    if (mem_flags & 1) return cpu::usage_shader_read | cpu::usage_shader_write;
    return cpu::usage_shader_read;
}

// Rows of a texture: 1 for 1D; layers: the depth for 3D, 1 otherwise.
uint32_t rows_of(const TextureDesc& d) { return d.type == TextureDesc::Type::i1D ? 1 : uint32_t(d.height); }
// A 2D texture counts as one layer whatever depth its description carries, which keeps the byte
// counts in fill and get_contents right.
uint32_t layers_of(const TextureDesc& d) { return d.type == TextureDesc::Type::i3D ? uint32_t(d.depth) : 1; }

// Blocks until the queue has finished the synchronization, so the host may read the texture on
// return. The queue is used unchecked and must not be null.
void commit_synchronize(cpu::CommandQueue* queue, cpu::Texture* texture) {
    auto command_buffer = queue->command_buffer();
    auto blit = command_buffer->blit_command_encoder();
    blit->synchronize_resource(texture);
    blit->end_encoding();
    command_buffer->commit();
    command_buffer->wait_until_completed();
}

}  // namespace

TextureHolder::TextureHolder(const void* command_queue, const TextureDesc& desc, const void* data,
                             bool from_device_buffer)
    : Context(command_queue), desc_(desc), item_(std::make_shared<TextureItem>()), command_queue_(command_queue) {
    // The limit depends on the texture type. It is checked before the device is asked for
    // anything, and a side equal to the limit still passes.
    const CommandEncoder::Size limit = get_texture_size_limit(desc_.type);
    if (desc_.width > limit.width || desc_.height > limit.height || desc_.depth > limit.depth) {
        log("Metal make texture limit error: %s", desc_.label.c_str());
        // A type of its own, so callers can tell an oversized image from the std::runtime_error of
        // a failed allocation.
        throw texture::memory_exception("GPU runtime error: image size limit. \r\n");
    }
    cpu::Device* device = get_device();
    if (!device) throw std::runtime_error("Unable to create texture");
    cpu::TextureDescriptor descriptor;
    descriptor.type = device_type(desc_.type);
    descriptor.format = device_format(desc_.pixel_format);
    descriptor.width = uint32_t(desc_.width);
    descriptor.height = uint32_t(desc_.height);
    descriptor.depth = uint32_t(desc_.depth);
    // Flag 8 keeps the texture in device-private memory; otherwise it is shared with the host.
    descriptor.storage = desc_.mem_flags & 8 ? cpu::StorageMode::private_ : cpu::StorageMode::shared;
    descriptor.usage = usage_of(desc_.mem_flags);
    // Host pixels overwrite every byte: no need to clear first.
    item_->texture = device->new_texture(descriptor, !(data && !from_device_buffer));
    if (!item_->texture) throw std::runtime_error("Unable to create texture");
    // Needs the texture made above. If fill throws, item_ releases the texture as the constructor
    // unwinds.
    if (data) fill(data, from_device_buffer);
}

TextureHolder::TextureHolder(const void* command_queue, const void* native_texture)
    : Context(command_queue), item_(std::make_shared<TextureItem>()), command_queue_(command_queue) {
    // Defaults that stand when the handle is null: a 0 x 0 x 1 rgba32float description, for which
    // get_length() is 0.
    desc_.width = 0;
    desc_.height = 0;
    desc_.depth = 1;
    // Not read from the native texture below; the formats that wrapped_format accepts all have
    // four channels.
    desc_.channels = 4;
    desc_.pixel_format = TextureDesc::PixelFormat::rgba32float;
    desc_.type = TextureDesc::Type::i2D;
    desc_.mem_flags = 1;
    // A null handle is no error here: the holder stays empty and get_memory() returns null.
    if (!native_texture) return;
    cpu::Texture* texture = cpu::texture_from_handle(native_texture);
    // The type and format conversions throw for a texture that the description cannot express.
    desc_.type = wrapped_type(texture->type());
    desc_.pixel_format = wrapped_format(texture->format());
    desc_.width = texture->width();
    desc_.height = texture->height();
    desc_.depth = texture->depth();
    // Takes a share in the native texture, so it lives at least as long as this item.
    item_->texture = texture->shared_from_this();
}

void TextureHolder::fill(const void* data, bool from_device_buffer) {
    // For rgba32float with 4 channels a pixel is 16 bytes, so a row of 1920 pixels is 30720 bytes
    // and 1080 rows need 33177600.
    const std::size_t pixel = bytes_per_channel(desc_.pixel_format) * desc_.channels;
    const std::size_t row_bytes = pixel * desc_.width;
    const uint32_t rows = rows_of(desc_), layers = layers_of(desc_);
    cpu::Texture* texture = item_->texture.get();
    if (from_device_buffer) {
        cpu::Buffer* buffer = cpu::buffer_from_handle(data);
        const std::size_t needed = row_bytes * rows * layers;
        // A longer buffer is accepted and its tail ignored; a shorter one would be read past its
        // end.
        if (buffer->length() < needed)
            throw std::runtime_error(string_format("Device buffer of %zu bytes is shorter than the texture's %zu",
                                                   buffer->length(), needed));
        auto command_buffer = get_queue()->command_buffer();
        auto blit = command_buffer->blit_command_encoder();
        // Reads from offset 0 with no padding between rows or layers, the layout that `needed` was
        // computed for.
        blit->copy_buffer_to_texture(buffer, 0, row_bytes, row_bytes * rows,
                                     {uint32_t(desc_.width), uint32_t(desc_.height), uint32_t(desc_.depth)}, texture,
                                     {});
        blit->end_encoding();
        command_buffer->commit();
        if (command_buffer->status() == cpu::CommandBuffer::Status::error)
            throw std::runtime_error(command_buffer->error());
    } else {
        // Host pixels must be packed in the same way; their length is not passed in, so the caller
        // vouches for it.
        texture->replace_region({}, {uint32_t(desc_.width), rows, layers}, data, row_bytes, row_bytes * rows);
    }
    // Both paths end here, so the constructor returns only after the queue has synchronized the
    // texture.
    commit_synchronize(get_queue(), texture);
}

const void* TextureHolder::get_memory() const { return item_->texture.get(); }
void* TextureHolder::get_memory() { return item_->texture.get(); }

// Bytes of the packed pixels, computed from the description, without asking the texture.
std::size_t TextureHolder::get_length() const {
    return desc_.width * desc_.height * desc_.depth * desc_.channels * bytes_per_channel(desc_.pixel_format);
}

Error TextureHolder::get_contents(std::vector<float>& contents) {
    // Four bytes to a float: a 2 x 2 rgba32float texture has 64 bytes and gives 16 floats. The
    // vector is resized even when the call below returns an error.
    contents.resize(get_length() / 4);
    return get_contents(contents.data(), get_length());
}

Error TextureHolder::get_contents(void* buffer, std::size_t length) {
    // Only float formats are read back; integer ones are turned away before any device work.
    if (desc_.pixel_format != TextureDesc::PixelFormat::rgba32float &&
        desc_.pixel_format != TextureDesc::PixelFormat::rgba16float)
        return Error(300, "Texture should be rgba16float, rgba32float");
    if (length < get_length()) return Error(603, "Texture length greater then buffer length");
    cpu::Texture* texture = item_->texture.get();
    // Catches the holder of a null handle, whose length of 0 passes the check above with any
    // buffer size.
    if (!texture || !buffer) return Error(603, "Target buffer isundefined");
    // Has to finish before get_bytes, or the host could read pixels from before the last device
    // writes.
    commit_synchronize(get_queue(), texture);
    const std::size_t row_bytes = bytes_per_channel(desc_.pixel_format) * desc_.width * desc_.channels;
    const uint32_t rows = rows_of(desc_), layers = layers_of(desc_);
    texture->get_bytes(buffer, row_bytes, row_bytes * rows, {}, {uint32_t(desc_.width), rows, layers});
    return Error();
}

Error TextureHolder::get_contents(const void* device_buffer) {
    if (desc_.pixel_format != TextureDesc::PixelFormat::rgba32float) return Error(300, "Texture should be rgba32float");
    if (!device_buffer) return Error(603, "Target buffer isundefined");
    cpu::Buffer* buffer = cpu::buffer_from_handle(device_buffer);
    if (buffer->length() < get_length()) return Error(603, "Texture length greater then buffer length");
    // The literal 4 is the size of a float channel and holds because other formats were refused
    // above.
    const std::size_t row_bytes = desc_.width * desc_.channels * 4;
    auto command_buffer = get_queue()->command_buffer();
    auto blit = command_buffer->blit_command_encoder();
    blit->copy_texture_to_buffer(item_->texture.get(), {},
                                 {uint32_t(desc_.width), uint32_t(desc_.height), uint32_t(desc_.depth)}, buffer, 0,
                                 row_bytes, rows_of(desc_) * row_bytes);
    blit->end_encoding();
    // The copy is committed but not waited for, so host code that reads the buffer has to wait for
    // the queue's work itself.
    command_buffer->commit();
    return Error();
}

}  // namespace velotone::device
