#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "gpu/texture_desc.h"

namespace velotone {

class TextureHolder;

// A colour look-up table held in a GPU texture, addressed by an input
// colour. Layouts (RGBA entries, red varying fastest):
//   lut_3d  a size x size x size texture: x red, y green, z blue;
//   lut_2d  a square texture of level x level tiles of size x size entries
//           (size = level^2): pixel (x, y) holds red x % size, green y % size,
//           blue (y / size) * level + x / size;
//   lut_1d  per-channel curves held cube-shaped as their separable 3D
//           equivalent: entry (x, y, z) = (R(x), G(y), B(z));
//   hald    a Hald image: the 3D entries in raster order.
// Kernels take a table's geometry from its texture's dimensions.
class CLut {
public:
    enum class Type : int32_t { lut_1d = 0, lut_2d = 1, lut_3d = 2, hald = 3 };

    struct Options {
        uint64_t lut_size = 0;
        TextureDesc::PixelFormat pixel_format = TextureDesc::PixelFormat::rgba32float;
    };

    virtual const std::shared_ptr<TextureHolder>& get_texture() const = 0;
    virtual std::shared_ptr<TextureHolder>& get_texture() = 0;
    virtual uint64_t get_lut_size() const = 0;
    virtual Type get_lut_type() const = 0;
    // The texture's channel count; 0 without a texture.
    virtual std::size_t get_channels() const;
    virtual ~CLut() = default;
};

// A table that holds its texture and its size itself.
class CLutTable : public CLut {
public:
    const std::shared_ptr<TextureHolder>& get_texture() const override { return texture_; }
    std::shared_ptr<TextureHolder>& get_texture() override { return texture_; }
    uint64_t get_lut_size() const override { return lut_size_; }

protected:
    explicit CLutTable(uint64_t lut_size) : lut_size_(lut_size) {}

    std::shared_ptr<TextureHolder> texture_;
    uint64_t lut_size_;
};

}  // namespace velotone
