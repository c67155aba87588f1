/*
 * Loads look-up tables from images or raw floats into a texture and records how many entries they
 * have per axis. Square tables pass each load's result through sized(), which works the size out
 * from the texture's width, while cube tables are told their size by the caller. Encoded images
 * are checked by their header before the decoding load runs.
 */
#include "clut/clut_input.h"

#include <cmath>

#include "gpu/image_header.h"
#include "gpu/texture_holder.h"

namespace velotone {

namespace {

// Whether an image of width x height pixels is a square table of a level
// from min_square_level to max_square_level: level^3 pixels a side.
bool is_square_table(std::size_t width, std::size_t height) {
    // No two levels share a cube, so the first width that matches settles the answer: 512 is level
    // 8 and then needs a height of 512, while 500 matches no level.
    for (std::size_t level = CLutSquareInput::min_square_level; level <= CLutSquareInput::max_square_level; ++level)
        if (width == level * level * level) return height == width;
    return false;
}

Error no_square_table(std::size_t width, std::size_t height) {
    return Error(
        400, error_message_format("The table image of %zu x %zu pixels is no square table: its sides must "
                                  "be level^3 pixels, the level from %zu to %zu",
                                  width, height, CLutSquareInput::min_square_level, CLutSquareInput::max_square_level));
}

}  // namespace

CLutTextureInput::CLutTextureInput(const void* command_queue)
    : TextureInput(command_queue, TextureDesc::PixelFormat::rgba32float) {}

CLutSquareInput::CLutSquareInput(const void* command_queue) : CLutTextureInput(command_queue) {}

// Wraps a finished load, so it must run after the texture is in place. A failed load returns early
// and leaves the earlier size standing.
Error CLutSquareInput::sized(Error error) {
    if (error) return error;
    const auto& texture = get_texture();
    if (!texture) {
        lut_size_ = 0;
        return error;
    }
    // The float power may land just beside the whole root, so it is rounded: for 512 a result
    // slightly under 8 would truncate to 7 and give 49 entries instead of 64.
    const auto root = uint32_t(std::lround(std::pow(float(texture->get_width()), 0.33333334f)));
    lut_size_ = uint32_t(root * root);
    return error;
}

// Raw pixels do not go through the square-table check made for images; the size follows from the
// width alone, so the caller must pass a fitting shape.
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
    // The size is known before any pixel is decoded: bytes whose header
    // does not read are refused as they stand.
    const auto declared = read_image_header(bytes);
    if (!declared)
        return Error(400,
                     error_message_format("The table image cannot be read: %s", declared.error().message().c_str()));
    if (!is_square_table(declared->width, declared->height)) return no_square_table(declared->width, declared->height);
    // Decoding can still fail after a good header; sized() then hands the error on and keeps the
    // old size.
    return sized(TextureInput::load_from_image(bytes));
}

CLutCubeInput::CLutCubeInput(const void* command_queue) : CLutTextureInput(command_queue) {}

Error CLutCubeInput::load_from_data(const std::vector<float>& pixels, std::size_t size) {
    lut_size_ = size;
    std::size_t entries = 0, floats = 0;
    // Each product is checked for overflow, as a wrapped one could come out small and let a short
    // buffer pass. Size 33 needs 35937 entries, so 143748 floats; a longer buffer is accepted and
    // its tail is not part of the table.
    if (__builtin_mul_overflow(size, size, &entries) || __builtin_mul_overflow(entries, size, &entries) ||
        __builtin_mul_overflow(entries, std::size_t(4), &floats) || pixels.size() < floats)
        return Error(603, "Texture length greater then buffer length");
    return TextureInput::load_from_data(pixels.data(), size, size, size);
}

// A bare pointer carries no length to compare, so the caller answers for it: size 2 needs 32
// floats.
Error CLutCubeInput::load_from_data(const void* pixels, std::size_t size) {
    lut_size_ = size;
    return TextureInput::load_from_data(pixels, size, size, size);
}

}  // namespace velotone
