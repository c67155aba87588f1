#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "gpu/function.h"
#include "gpu/texture_holder.h"
#include "ofx/image_holder.h"
#include "ofx/support/types.h"

// Moving pictures between the host's images and textures. Host pictures are
// RGBA rows, in host memory or (when the host renders on the device) in a
// native device buffer of the host's; textures are the chain's. Texture row
// 0 is the picture's first row in memory order, which for an OFX image is
// its bottom row.
//
// Where no conversion is needed (full float both sides, packed rows, the
// default kernel) the texture layer copies the data directly; otherwise the
// named kernel converts: "kernel_buffer_to_texture" / "kernel_texture_to_buffer"
// for float rows, "kernel_rgba8b_to_texture" / "kernel_texture_to_rgba8b" for
// 8-bit rows, each with the buffer at index 0 or 1, the texture at the other
// and the buffer's bytes per row at index 2. Host memory is that buffer
// itself, read and written in place, whichever way its rows run: rows
// stored the other way (a negative pitch) are handed over from the lowest
// address with index 4 set, which has the kernel take them last first.
//
// Failures are thrown: std::runtime_error with a "Velotone error: " text
// (sizes that do not agree are error 603, an unsupported depth or a row
// pitch too small for the width 300), texture::memory_exception for
// textures and buffers that cannot be made.
namespace velotone {

// Where the rows of a host picture lie.
struct HostRows {
    void* data = nullptr;  // host memory, or a native device buffer
    std::size_t width = 0;
    std::size_t height = 0;
    // Bytes from one row to the next; may be negative in host memory.
    std::ptrdiff_t bytes_per_row = 0;
    OFX::BitDepthEnum depth = OFX::eBitDepthFloat;  // float or 8-bit RGBA
    bool device_buffer = false;

    // Tightly packed float RGBA rows.
    static HostRows packed(void* data, std::size_t width, std::size_t height, bool device_buffer);
    // The rows of an OFX image (float RGBA only).
    static HostRows of_image(const ImageHolder& image, bool device_buffer);
};

// The part of a picture a download writes: columns x1 to x2 - 1 of rows y1
// to y2 - 1, counted from the picture's first column and first row in
// memory.
struct RowWindow {
    std::size_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The description of the texture that an upload of a width x height
// picture makes: rgba32float, or rgba16float with `half_float`.
TextureDesc upload_texture_desc(std::size_t width, std::size_t height, bool half_float);

// Upload of tightly packed float RGBA pixels into an rgba32float texture
// (rgba16float with `half_float`).
class Rgba2Texture : public Function {
public:
    Rgba2Texture(const void* command_queue, const float* data, std::size_t width, std::size_t height,
                 bool device_buffer, bool half_float, const std::string& kernel_name, bool wait,
                 const std::string& library_path);
    // No picture yet: sizes and flags 0, no texture until set().
    Rgba2Texture(const void* command_queue, const std::string& kernel_name, bool wait, const std::string& library_path);
    ~Rgba2Texture() override;

    // Uploads one picture into a new texture; a null pointer stores the
    // sizes and the flag and makes no texture.
    void set(const float* data, std::size_t width, std::size_t height, bool device_buffer);
    // The last upload's texture; empty before the first.
    virtual std::shared_ptr<TextureHolder> get_texture() const { return texture_; }

protected:
    void upload(const HostRows& rows);

    std::shared_ptr<TextureHolder> texture_;
    bool half_float_ = false;
    bool custom_kernel_ = false;
    // Every channel that is not a finite number is made one (FiniteSource).
    bool finite_ = false;
};

// Upload of an OFX image (float RGBA, any row pitch). With `finite`, every
// channel that is not a finite number becomes one as FiniteSource has it:
// in the upload's own pass, or where the texture layer copies the rows of
// the host's device buffer, in a pass after it.
class Image2Texture : public Rgba2Texture {
public:
    Image2Texture(const void* command_queue, const ImageHolder& source, bool device_buffer, bool half_float,
                  const std::string& kernel_name, bool wait, const std::string& library_path, bool finite = false);
    ~Image2Texture() override;

    void set(const ImageHolder& source, bool device_buffer);
};

// Download of a texture into float RGBA pixels, all in the constructor.
class RgbaFromTexture : public Function {
public:
    // `destination` holds the texture's width x height pixels, packed.
    RgbaFromTexture(const void* command_queue, float* destination, const std::shared_ptr<TextureHolder>& source,
                    bool device_buffer, bool half_float, const std::string& kernel_name, bool wait,
                    const std::string& library_path);
    ~RgbaFromTexture() override;

protected:
    // Writes only `window` of the destination when one is given; the
    // destination's other pixels are left as they are.
    RgbaFromTexture(const void* command_queue, const HostRows& destination,
                    const std::shared_ptr<TextureHolder>& source, bool half_float, const std::string& kernel_name,
                    bool wait, const std::string& library_path, std::optional<RowWindow> window = std::nullopt);
};

// Download of a texture into an OFX image (float RGBA, any row pitch) of
// the texture's size: the whole image, or only `window` (in the image's
// pixel coordinates, as a render window; cut to the image's bounds), its
// other pixels left as they are.
class ImageFromTexture : public RgbaFromTexture {
public:
    ImageFromTexture(const void* command_queue, const ImageHolder& destination,
                     const std::shared_ptr<TextureHolder>& source, bool device_buffer, bool half_float,
                     const std::string& kernel_name, bool wait, const std::string& library_path,
                     std::optional<OfxRectI> window = std::nullopt);
    ~ImageFromTexture() override;
};

// Upload of a host buffer with its own row pitch, 8-bit or float RGBA by
// OFX bit depth (other depths fail at construction), into an rgba32float
// texture that is kept while size and format stay.
class Buffer2Texture : public Function {
public:
    Buffer2Texture(const void* command_queue, const void* data, std::size_t width, std::size_t height,
                   std::size_t bytes_per_row, OFX::BitDepthEnum depth, bool device_buffer, bool wait,
                   const std::string& library_path);
    ~Buffer2Texture() override;

    void set(const void* data, std::size_t width, std::size_t height, std::size_t bytes_per_row, bool device_buffer);
    virtual std::shared_ptr<TextureHolder> get_texture() const { return texture_; }

private:
    std::shared_ptr<TextureHolder> texture_;
    OFX::BitDepthEnum depth_;
};

// Download of a texture into a host buffer of the texture's size with its
// own row pitch, 8-bit or float RGBA by OFX bit depth, in the constructor.
class BufferFromTexture : public Function {
public:
    BufferFromTexture(const void* command_queue, std::size_t bytes_per_row, OFX::BitDepthEnum depth, void* destination,
                      const std::shared_ptr<TextureHolder>& source, bool device_buffer, bool wait,
                      const std::string& library_path);
    ~BufferFromTexture() override;
};

}  // namespace velotone
