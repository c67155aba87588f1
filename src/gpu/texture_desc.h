#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace velotone {

class TextureHolder;

// The description of a texture. Every texture the system makes has four
// channels. Memory flags: 8 device-private scratch storage (kernels only),
// 1 kernel read and write, host-visible.
struct TextureDesc {
    enum class PixelFormat : uint32_t {
        rgba16float = 0,
        rgba32float = 1,
        rgba8uint = 2,
        rgba16uint = 3,
        rgba32uint = 4,
    };
    enum class Type : uint32_t {
        i1D = 0,
        i2D = 1,
        i3D = 2,
    };

    std::size_t width = 0;
    std::size_t height = 0;
    std::size_t depth = 1;
    std::size_t channels = 4;
    PixelFormat pixel_format = PixelFormat::rgba32float;
    Type type = Type::i2D;
    uint32_t mem_flags = 1;
    std::string label;

    // Equal when every field but the label is equal.
    bool operator==(const TextureDesc& other) const {
        return width == other.width && height == other.height && depth == other.depth && channels == other.channels &&
               pixel_format == other.pixel_format && type == other.type && mem_flags == other.mem_flags;
    }
    bool operator!=(const TextureDesc& other) const { return !(*this == other); }

    // A texture of this description on `command_queue`, filled from host
    // pixels when `data` is given (TextureHolder::Make).
    std::shared_ptr<TextureHolder> make(const void* command_queue, const void* data = nullptr) const;
};

// The pixel format a texture of each type gets by default.
constexpr TextureDesc::PixelFormat default_pixel_format(TextureDesc::Type type) {
    return type == TextureDesc::Type::i3D ? TextureDesc::PixelFormat::rgba16float
                                          : TextureDesc::PixelFormat::rgba32float;
}

// The pixel format the effect stages give their intermediate textures.
inline constexpr TextureDesc::PixelFormat working_pixel_format = TextureDesc::PixelFormat::rgba16float;

// Bytes of one channel of a pixel format.
constexpr std::size_t bytes_per_channel(TextureDesc::PixelFormat format) {
    switch (format) {
        case TextureDesc::PixelFormat::rgba16float:
            return 2;
        case TextureDesc::PixelFormat::rgba32float:
            return 4;
        case TextureDesc::PixelFormat::rgba8uint:
            return 1;
        case TextureDesc::PixelFormat::rgba16uint:
            return 2;
        case TextureDesc::PixelFormat::rgba32uint:
            return 4;
    }
    return 4;
}

}  // namespace velotone
