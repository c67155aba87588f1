#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "gpu/texture_desc.h"

namespace velotone {

namespace texture {

// The one exception through which every failed texture allocation reaches
// callers.
class memory_exception : public std::exception {
public:
    explicit memory_exception(std::string message) : message(std::move(message)) {}
    const char* what() const noexcept override { return message.c_str(); }

    std::string message;
};

}  // namespace texture

// Bit 0 mirrors left-right, bit 1 top-bottom.
enum class FlipMode : uint32_t { none = 0, horizontal = 1, vertical = 2, both = 3 };
// 1 a quarter turn clockwise, 2 counter-clockwise; any other non-zero mode
// turns clockwise too. Every non-zero mode exchanges width and height.
enum class Rotate90Mode : int32_t { none = 0, clockwise = 1, counter_clockwise = 2 };

// A shared handle to a GPU texture.
class TextureHolder : public std::enable_shared_from_this<TextureHolder> {
public:
    virtual ~TextureHolder() = default;
    virtual const void* get_command_queue() const = 0;
    virtual const void* get_memory() const = 0;
    virtual void* get_memory() = 0;
    // Read-backs: rgba16float or rgba32float only (Error 300 otherwise);
    // Error 603 when the target is too small or missing.
    virtual Error get_contents(std::vector<float>& contents) = 0;
    virtual Error get_contents(void* buffer, std::size_t length) = 0;
    // Copies an rgba32float texture into a native device buffer.
    virtual Error get_contents(const void* device_buffer) = 0;
    virtual std::size_t get_width() const = 0;
    virtual std::size_t get_height() const = 0;
    virtual std::size_t get_depth() const = 0;
    virtual std::size_t get_channels() const = 0;
    // Bytes of the whole texture.
    virtual std::size_t get_length() const = 0;
    virtual TextureDesc::PixelFormat get_pixel_format() const = 0;
    virtual TextureDesc::Type get_type() const = 0;
    virtual TextureDesc get_desc() const = 0;

    // A new texture of `desc` on the queue, filled from host pixels (`data`)
    // or, with `from_device_buffer`, from a native device buffer. Every
    // failure arrives as texture::memory_exception.
    static std::shared_ptr<TextureHolder> Make(const void* command_queue, const TextureDesc& desc,
                                               const void* data = nullptr, bool from_device_buffer = false);
    // Wraps an existing native texture.
    static std::shared_ptr<TextureHolder> Make(const void* command_queue, const void* native_texture);

    // A copy without the given fractions of each side; null when nothing is
    // left.
    static std::shared_ptr<TextureHolder> Crop(const std::shared_ptr<TextureHolder>& source, float left, float right,
                                               float top, float bottom, TextureDesc::PixelFormat pixel_format);
    static std::shared_ptr<TextureHolder> Crop(const std::shared_ptr<TextureHolder>& source, float left, float right,
                                               float top, float bottom);
    static std::shared_ptr<TextureHolder> Flip(const std::shared_ptr<TextureHolder>& source, FlipMode mode,
                                               TextureDesc::PixelFormat pixel_format);
    static std::shared_ptr<TextureHolder> Flip(const std::shared_ptr<TextureHolder>& source, FlipMode mode);
    static std::shared_ptr<TextureHolder> Rotate90(const std::shared_ptr<TextureHolder>& source, Rotate90Mode mode,
                                                   TextureDesc::PixelFormat pixel_format);
    static std::shared_ptr<TextureHolder> Rotate90(const std::shared_ptr<TextureHolder>& source, Rotate90Mode mode);
};

}  // namespace velotone
