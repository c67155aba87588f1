#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "base/expected.h"

namespace velotone {

// The encoded picture formats the system hands to the image library, told
// by their first bytes. The library picks its decoder by the first bytes
// alone and also holds decoders for medical and other formats, one of which
// ends the process on an assertion for a few crafted bytes: a reader gives
// the library only bytes that one of these signatures begins.
enum class ImageFormat { unknown, png, tiff, jpeg, openexr };

// The format whose signature `head` (the file's first bytes, at least 8 of
// them for a sure answer) begins with.
ImageFormat image_format_of(std::span<const uint8_t> head);

const char* image_format_name(ImageFormat format);

// Reads `size` bytes at `offset` of an encoded picture into `into`; false
// when the picture holds fewer.
using ImageBytesReader = std::function<bool(uint64_t offset, std::size_t size, uint8_t* into)>;

// What a picture's header declares, read before any pixel is decoded.
struct ImageHeader {
    ImageFormat format = ImageFormat::unknown;
    uint64_t width = 0;
    uint64_t height = 0;
};

// The most scans a JPEG picture may hold. Encoders write one per component
// at most for a sequential picture and a dozen or two for a progressive one;
// the decoder works through the whole picture for every scan, however
// little each holds.
constexpr uint64_t max_jpeg_scans = 256;

// The format and pixel size that the header of an encoded picture of
// `length` bytes declares, read by the rules its decoder reads it by: PNG
// (its IHDR chunk), TIFF and BigTIFF (the first directory's ImageWidth and
// ImageLength, the first entry of a tag given twice), JPEG (the one frame
// header; the scans must also be whole, at most max_jpeg_scans of them, and
// reach the end-of-image marker, as a copy cut short does not) and OpenEXR
// (the first part's dataWindow, the last one given; its channels must
// include one of colour: R, G, B or Y). The size is as declared, 0
// included. Error 400 says what is wrong: no such format, a header cut
// short, without a size or damaged, a JPEG cut short or of too many scans,
// an OpenEXR picture without colour.
Expected<ImageHeader> read_image_header(const ImageBytesReader& read, uint64_t length);
// The same for a picture held in memory.
Expected<ImageHeader> read_image_header(std::span<const uint8_t> bytes);

}  // namespace velotone
