#pragma once

#include <cstdint>
#include <string>

#include "base/expected.h"
#include "host/image.h"

namespace velotone::render {

enum class Depth { UInt8, UInt16, Float };

// A picture read from a file: its pixels as RGBA float (8 and 16-bit code
// values scaled to 0..1, float values as they are, missing alpha as 1), its
// depth and whether it had an alpha channel.
struct Picture {
    host::Image image;
    Depth depth = Depth::UInt8;
    bool alpha = false;
};

// Reads a picture through OpenCV: PNG, TIFF, JPEG and OpenEXR, grey or
// colour, with or without alpha, 8-bit, 16-bit or float (grey and alpha as
// grey in red, green and blue). Before anything is decoded the path must
// name a regular file (the error says what it is otherwise); the file is
// read once, and the header check and the decoder read that one copy. It
// must begin with one of these formats' signatures and declare in its
// header, read by its decoder's rules, a size of at most `largest_extent`
// pixels a side (the renderer gives its compute device's limit); a JPEG cut
// short or of too many scans and an OpenEXR picture without a colour
// channel are refused, and so is a picture that decodes to another size.
// Running out of memory for the picture is an error as well.
Expected<Picture> read_picture(const std::string& path, uint64_t largest_extent = UINT64_MAX);

// Whether `path` names a format write_picture writes: .png, .tif, .tiff or
// .exr; the error says which extensions serve.
Error check_output_format(const std::string& path);

// Writes the picture in the format of the path's extension, at `depth` where
// the format holds it (PNG stores float as 16-bit, OpenEXR always float);
// integer depths clamp to 0..1 first. The file is written whole beside the
// path and renamed into place; a failure leaves no partial file and says why
// in the system's words.
Error write_picture(const std::string& path, const host::Image& image, Depth depth, bool alpha);

}  // namespace velotone::render
