#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <vector>

#include "base/error.h"
#include "gpu/command.h"
#include "gpu/texture_desc.h"

namespace velotone {

// Turns host-side images into textures: encoded files (PNG and what else the
// decoder reads), raw pixel memory, streams.
class TextureIO {
public:
    virtual const std::shared_ptr<TextureHolder>& get_texture() const = 0;
    virtual std::shared_ptr<TextureHolder>& get_texture() = 0;
    virtual Error load_from_image(const std::vector<uint8_t>& bytes) = 0;
    virtual Error decode_image(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& pixels, std::size_t& width,
                               std::size_t& height, std::size_t& channels) = 0;
    virtual Error load_from_image(const void* bytes, std::size_t length) = 0;
    virtual Error load_from_native_image(const void* image) = 0;
    virtual Error load_from_data(const std::vector<float>& pixels, std::size_t width, std::size_t height,
                                 std::size_t depth) = 0;
    virtual Error load_from_data(const std::vector<float>& pixels, std::size_t width, std::size_t height) = 0;
    virtual Error load_from_data(const std::vector<uint8_t>& pixels, std::size_t width, std::size_t height) = 0;
    virtual Error load_from_data(const std::vector<float>& pixels, std::size_t size) = 0;
    virtual Error load_from_data(const void* pixels, std::size_t width, std::size_t height, std::size_t depth) = 0;
    virtual Error load_from_data(const void* pixels, std::size_t width, std::size_t height) = 0;
    virtual Error load_from_data(const void* pixels, std::size_t size) = 0;
    virtual ~TextureIO() = default;
};

namespace impl {

class TextureInput : public Command {
public:
    TextureInput(const void* command_queue, TextureDesc::PixelFormat pixel_format)
        : Command(command_queue, true), pixel_format(pixel_format) {}

    // Makes the texture (1D for one row, 3D from depth 2) and holds it.
    Error create_texture(const void* pixels, std::size_t width, std::size_t height, std::size_t depth);

    std::shared_ptr<TextureHolder> texture;
    TextureDesc::PixelFormat pixel_format;
};

}  // namespace impl

class TextureInput : public TextureIO {
public:
    TextureInput(const void* command_queue, TextureDesc::PixelFormat pixel_format);

    const std::shared_ptr<TextureHolder>& get_texture() const override;
    std::shared_ptr<TextureHolder>& get_texture() override;
    Error load_from_image(const std::vector<uint8_t>& bytes) override;
    Error decode_image(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& pixels, std::size_t& width,
                       std::size_t& height, std::size_t& channels) override;
    Error load_from_image(const void* bytes, std::size_t length) override;
    // There is no native image type on this platform: null gives Error 400
    // "Input image is NULL", anything else Error 400 as well.
    Error load_from_native_image(const void* image) override;
    Error load_from_data(const std::vector<float>& pixels, std::size_t width, std::size_t height,
                         std::size_t depth) override;
    Error load_from_data(const std::vector<float>& pixels, std::size_t width, std::size_t height) override;
    Error load_from_data(const std::vector<uint8_t>& pixels, std::size_t width, std::size_t height) override;
    Error load_from_data(const std::vector<float>& pixels, std::size_t size) override;
    Error load_from_data(const void* pixels, std::size_t width, std::size_t height, std::size_t depth) override;
    Error load_from_data(const void* pixels, std::size_t width, std::size_t height) override;
    Error load_from_data(const void* pixels, std::size_t size) override;

    // Decodes an encoded image into 4-channel pixels of the format's element
    // type. Before anything
    // is decoded the header must read and declare a size the device takes
    // (Error 400 otherwise), and the decoded size must be the declared one.
    // Decoder exceptions pass to the caller.
    static Error decode_image(const std::vector<uint8_t>& bytes, TextureDesc::PixelFormat pixel_format,
                              std::vector<uint8_t>& pixels, std::size_t& width, std::size_t& height,
                              std::size_t& channels);

    const std::shared_ptr<impl::TextureInput>& get_impl() const { return impl_; }

private:
    std::shared_ptr<impl::TextureInput> impl_;
};

// Reads the rest of the stream as an encoded image; a failed load throws
// std::ios_base::failure with the Error's message.
std::istream& operator>>(std::istream& stream, TextureInput& input);

// A rectangle in normalised coordinates: the origin clamped to [0, 1], the
// size cut so that the rectangle stays inside.
struct ViewPortHolder {
    struct Pair {
        float x = 0.0f, y = 0.0f;
    };
    ViewPortHolder(Pair origin, Pair size, double extra_a, double extra_b);

    Pair origin;
    Pair size;
    double extra_a;
    double extra_b;
};

}  // namespace velotone
