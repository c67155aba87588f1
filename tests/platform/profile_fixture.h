#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/blowfish.h"

namespace velotone::testing {

// The encoded image (16-bit RGB PNG) of a square colour table of level x
// level tiles: width and height are level^3, the table has level^2 entries
// per axis. variant darkens the table so that tables of one level differ.
std::vector<uint8_t> square_table_png(int level, int variant);

// An all-black 8-bit RGB image of width x height pixels, encoded in the
// format of the file name extension.
std::vector<uint8_t> black_image(int width, int height, const char* extension = ".png");

// Decodes an encoded image into its 16-bit RGB pixels (empty when it does
// not decode), to compare tables rather than bytes.
std::vector<uint16_t> decoded_pixels(const std::vector<uint8_t>& encoded);

enum class ProfileKind { film, camera };

// Writes ".mlut" and ".clut" packets the way the profile fetcher does: the
// attributes as fields of the first item of "mlutAttributes.undo" (camera:
// "clutAttributes.undo"), the payloads as items of the "clutList" field of
// the first item of "mlutClutList.undo", each item base64 text of its
// ciphertext with an xml:lang qualifier (an array of plain items would be
// folded into one datum). All payloads are enciphered with one cipher, in
// their order, each padded by its own encrypt call.
class ProfilePacketWriter {
public:
    // The project's payload key unless another is given.
    explicit ProfilePacketWriter(ProfileKind kind);
    ProfilePacketWriter(ProfileKind kind, const std::vector<uint8_t>& key);

    // Adds an attribute field, or gives one added before a new text.
    ProfilePacketWriter& attribute(const std::string& name, const std::string& text);
    ProfilePacketWriter& payload(const std::vector<uint8_t>& bytes);
    // A payload item holding this text as it stands (damaged or foreign
    // payloads).
    ProfilePacketWriter& payload_text(const std::string& text);
    // The name of the payload list property ("mlutClutList" by default).
    ProfilePacketWriter& list_property(const std::string& name);

    std::string packet() const;
    // Writes the packet to path and returns path.
    std::string write(const std::string& path) const;

private:
    ProfileKind kind_;
    Blowfish cipher_;
    std::string list_property_ = "mlutClutList";
    std::vector<std::pair<std::string, std::string>> attributes_;
    std::vector<std::string> payload_texts_;
};

// The standard base64 text (lines of 76 characters) of bytes.
std::string base64_text(const std::vector<uint8_t>& bytes);

}  // namespace velotone::testing
