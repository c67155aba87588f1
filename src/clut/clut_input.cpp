#include "clut/clut_input.h"

#include <cmath>

#include "gpu/texture_holder.h"

namespace velotone {

CLutTextureInput::CLutTextureInput(const void* command_queue)
    : TextureInput(command_queue, TextureDesc::PixelFormat::rgba32float) {}

CLutSquareInput::CLutSquareInput(const void* command_queue) : CLutTextureInput(command_queue) {}

Error CLutSquareInput::sized(Error error) {
    if (error) return error;
    const auto& texture = get_texture();
    if (!texture) {
        lut_size_ = 0;
        return error;
    }
    const auto root = uint32_t(std::lround(std::pow(float(texture->get_width()), 0.33333334f)));
    lut_size_ = uint32_t(root * root);
    return error;
}

Error CLutSquareInput::load_from_data(const void* pixels, std::size_t width, std::size_t height, std::size_t depth) {
    return sized(TextureInput::load_from_data(pixels, width, height, depth));
}

Error CLutSquareInput::load_from_data(const std::vector<float>& pixels, std::size_t width, std::size_t height,
                                      std::size_t depth) {
    return sized(TextureInput::load_from_data(pixels, width, height, depth));
}

Error CLutSquareInput::load_from_data(const std::vector<float>& pixels, std::size_t width, std::size_t height) {
    return sized(TextureInput::load_from_data(pixels, width, height));
}

Error CLutSquareInput::load_from_image(const std::vector<uint8_t>& bytes) {
    return sized(TextureInput::load_from_image(bytes));
}

Error CLutSquareInput::load_from_image(const void* bytes, std::size_t length) {
    return sized(TextureInput::load_from_image(bytes, length));
}

CLutCubeInput::CLutCubeInput(const void* command_queue) : CLutTextureInput(command_queue) {}

Error CLutCubeInput::load_from_data(const std::vector<float>& pixels, std::size_t size) {
    lut_size_ = size;
    std::size_t entries = 0, floats = 0;
    if (__builtin_mul_overflow(size, size, &entries) || __builtin_mul_overflow(entries, size, &entries) ||
        __builtin_mul_overflow(entries, std::size_t(4), &floats) || pixels.size() < floats)
        return Error(603, "Texture length greater then buffer length");
    return TextureInput::load_from_data(pixels.data(), size, size, size);
}

Error CLutCubeInput::load_from_data(const void* pixels, std::size_t size) {
    lut_size_ = size;
    return TextureInput::load_from_data(pixels, size, size, size);
}

}  // namespace velotone
