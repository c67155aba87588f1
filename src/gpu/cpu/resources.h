#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "gpu/cpu/kernel_abi.h"
#include "gpu/cpu/storage.h"

namespace velotone::cpu {

class Device;

using PixelFormat = abi::PixelFormat;

enum class TextureType : uint32_t { type1D = 0, type2D = 1, type3D = 2 };

// Where a resource lives. On this device every resource is in system
// memory; private storage only means the host may not map it.
enum class StorageMode : uint32_t { shared = 0, managed = 1, private_ = 2 };

enum TextureUsage : uint32_t {
    usage_shader_read = 1,
    usage_shader_write = 2,
    usage_render_target = 4,
};

struct TextureDescriptor {
    TextureType type = TextureType::type2D;
    PixelFormat format = PixelFormat::rgba32float;
    uint32_t width = 1;
    uint32_t height = 1;
    uint32_t depth = 1;
    StorageMode storage = StorageMode::shared;
    uint32_t usage = usage_shader_read;
};

struct Origin {
    uint32_t x = 0, y = 0, z = 0;
};
struct Extent {
    uint32_t width = 0, height = 0, depth = 0;
};

// A texture: rows of contiguous pixels without padding, layers one after
// the other. Always shared-owned, so that bindings can hold it alive.
class Texture : public std::enable_shared_from_this<Texture> {
public:
    Texture(Device* device, const TextureDescriptor& descriptor, std::shared_ptr<Storage> storage);

    Device* device() const { return device_; }
    const TextureDescriptor& descriptor() const { return descriptor_; }
    uint32_t width() const { return descriptor_.width; }
    uint32_t height() const { return descriptor_.height; }
    uint32_t depth() const { return descriptor_.depth; }
    PixelFormat format() const { return descriptor_.format; }
    TextureType type() const { return descriptor_.type; }
    std::size_t row_pitch() const { return std::size_t(descriptor_.width) * abi::bytes_per_pixel(descriptor_.format); }
    std::size_t slice_pitch() const { return row_pitch() * descriptor_.height; }
    std::size_t length() const { return slice_pitch() * descriptor_.depth; }
    std::byte* bytes() const { return storage_->data(); }
    const std::shared_ptr<Storage>& storage() const { return storage_; }
    abi::TextureView view() const;

    // Copies between host memory and a region of the texture. The region is
    // clipped to the texture; rows of the host side are `bytes_per_row`
    // apart and layers `bytes_per_image` apart.
    void replace_region(Origin origin, Extent size, const void* source, std::size_t bytes_per_row,
                        std::size_t bytes_per_image);
    void get_bytes(void* destination, std::size_t bytes_per_row, std::size_t bytes_per_image, Origin origin,
                   Extent size) const;

private:
    Device* device_;
    TextureDescriptor descriptor_;
    std::shared_ptr<Storage> storage_;
};

// A buffer of bytes. contents() is null for private storage, which the
// host does not see.
class Buffer : public std::enable_shared_from_this<Buffer> {
public:
    Buffer(Device* device, std::size_t length, StorageMode storage_mode, std::shared_ptr<Storage> storage);

    Device* device() const { return device_; }
    std::size_t length() const { return length_; }
    StorageMode storage_mode() const { return storage_mode_; }
    void* contents() const { return storage_mode_ == StorageMode::private_ ? nullptr : storage_->data(); }
    // The bytes as kernels and copies see them, whatever the storage mode.
    std::byte* bytes() const { return storage_->data(); }

private:
    Device* device_;
    std::size_t length_;
    StorageMode storage_mode_;
    std::shared_ptr<Storage> storage_;
};

}  // namespace velotone::cpu
