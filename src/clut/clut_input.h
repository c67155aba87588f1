#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "clut/clut.h"
#include "gpu/texture_input.h"

namespace velotone {

// A table in the texture of a TextureInput (rgba32float), sized by its loads.
class CLutTextureInput : public CLut, public TextureInput {
public:
    const std::shared_ptr<TextureHolder>& get_texture() const override { return TextureInput::get_texture(); }
    std::shared_ptr<TextureHolder>& get_texture() override { return TextureInput::get_texture(); }
    uint64_t get_lut_size() const override { return lut_size_; }

protected:
    explicit CLutTextureInput(const void* command_queue);

    uint64_t lut_size_ = 0;
};

// A square 2D table loaded from an encoded image or raw pixels into an
// rgba32float texture. After a successful load its size is r^2, r the cube
// root of the width to the nearest integer (512 pixels: 64 entries per axis).
//
// An encoded image must be a square table of a level from min_square_level
// to max_square_level: level^3 pixels a side (8 to 4096), level^2 entries
// per axis (4 to 256). Any other image is refused with error 400 by the
// size its header declares, before anything is decoded; so are bytes whose
// header does not read. A refused image leaves the table as it was.
class CLutSquareInput : public CLutTextureInput {
public:
    static constexpr std::size_t min_square_level = 2;
    static constexpr std::size_t max_square_level = 16;

    explicit CLutSquareInput(const void* command_queue);

    Type get_lut_type() const override { return Type::lut_2d; }

    using TextureInput::load_from_data;
    using TextureInput::load_from_image;
    Error load_from_data(const void* pixels, std::size_t width, std::size_t height, std::size_t depth) override;
    Error load_from_data(const std::vector<float>& pixels, std::size_t width, std::size_t height,
                         std::size_t depth) override;
    Error load_from_data(const std::vector<float>& pixels, std::size_t width, std::size_t height) override;
    // The pointer overload of TextureInput copies the bytes and comes here.
    Error load_from_image(const std::vector<uint8_t>& bytes) override;

private:
    // Keeps the load's result; on success sets the size from the width.
    Error sized(Error error);
};

// A 3D table given as size^3 RGBA float entries, red fastest, then green,
// then blue, in an rgba32float texture (the Cube reader's rows, the
// compiled-in colour tables).
class CLutCubeInput : public CLutTextureInput {
public:
    explicit CLutCubeInput(const void* command_queue);

    Type get_lut_type() const override { return Type::lut_3d; }

    using TextureInput::load_from_data;
    // The size is taken first, whatever the load gives. Fewer than size^3 * 4
    // floats give Error 603 and no texture change.
    Error load_from_data(const std::vector<float>& pixels, std::size_t size) override;
    // `pixels` must hold size^3 * 4 floats.
    Error load_from_data(const void* pixels, std::size_t size) override;
};

}  // namespace velotone
