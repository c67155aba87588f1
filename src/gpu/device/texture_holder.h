/*
 * Declares the holder of one native texture together with the description that all its size and
 * format getters answer from. The description is settled in the constructor, either from the
 * caller or from the wrapped texture, and the texture sits in a shared item next to it.
 */
#pragma once

#include <memory>

#include "gpu/device/context.h"
#include "gpu/texture_holder.h"

namespace velotone::cpu {
class Texture;
}

namespace velotone::device {

// Holds the native texture; owns releases it with the item.
struct TextureItem {
    // Null in the holder of a null handle, so test it before use.
    std::shared_ptr<cpu::Texture> texture;
    bool owns = true;
};

class TextureHolder : public velotone::TextureHolder, public Context {
public:
    // A new texture (Make's rules: size limit, zero-filled, optional
    // contents). Throws texture::memory_exception or std::runtime_error.
    TextureHolder(const void* command_queue, const TextureDesc& desc, const void* data, bool from_device_buffer);
    // Wraps a native texture.
    TextureHolder(const void* command_queue, const void* native_texture);

    const void* get_command_queue() const override { return command_queue_; }
    const void* get_memory() const override;
    void* get_memory() override;
    Error get_contents(std::vector<float>& contents) override;
    Error get_contents(void* buffer, std::size_t length) override;
    Error get_contents(const void* device_buffer) override;
    std::size_t get_width() const override { return desc_.width; }
    std::size_t get_height() const override { return desc_.height; }
    std::size_t get_depth() const override { return desc_.depth; }
    std::size_t get_channels() const override { return desc_.channels; }
    std::size_t get_length() const override;
    TextureDesc::PixelFormat get_pixel_format() const override { return desc_.pixel_format; }
    TextureDesc::Type get_type() const override { return desc_.type; }
    TextureDesc get_desc() const override { return desc_; }

private:
    // Called from the constructor once the texture exists, as it writes straight into it.
    void fill(const void* data, bool from_device_buffer);

    TextureDesc desc_;
    // Set by both constructors, so methods use it without a null check; only the texture inside
    // may be missing.
    std::shared_ptr<TextureItem> item_;
    const void* command_queue_;
};

}  // namespace velotone::device
