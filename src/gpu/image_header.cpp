#include "gpu/image_header.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace velotone {

namespace {

constexpr std::string_view png_signature{"\x89PNG\r\n\x1a\n", 8};
constexpr std::string_view tiff_signatures[] = {{"II\x2a\0", 4}, {"MM\0\x2a", 4}};
constexpr std::string_view bigtiff_signatures[] = {{"II\x2b\0", 4}, {"MM\0\x2b", 4}};
constexpr std::string_view jpeg_signature{"\xff\xd8\xff", 3};
constexpr std::string_view openexr_signature{"\x76\x2f\x31\x01", 4};

bool starts_with(std::span<const uint8_t> bytes, std::string_view signature) {
    return bytes.size() >= signature.size() && std::memcmp(bytes.data(), signature.data(), signature.size()) == 0;
}

bool any_starts(std::span<const uint8_t> bytes, std::span<const std::string_view> signatures) {
    return std::ranges::any_of(signatures, [&](std::string_view signature) { return starts_with(bytes, signature); });
}

Error bad_header(const std::string& text) { return Error(400, text); }

// Integers of a header in its byte order.
class Fields {
public:
    Fields(const ImageBytesReader& read, uint64_t length, bool little_endian = false)
        : read_(read), length_(length), little_(little_endian) {}

    uint64_t length() const { return length_; }

    // The unsigned integer of `size` bytes (1 to 8) at `offset`.
    std::optional<uint64_t> unsigned_at(uint64_t offset, std::size_t size) const {
        std::array<uint8_t, 8> bytes{};
        if (offset > length_ || size > length_ - offset || !read_(offset, size, bytes.data())) return std::nullopt;
        uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i) value |= uint64_t(bytes[little_ ? i : size - 1 - i]) << (8 * i);
        return value;
    }
    std::optional<int64_t> signed32_at(uint64_t offset) const {
        const auto value = unsigned_at(offset, 4);
        if (!value) return std::nullopt;
        return int64_t(int32_t(uint32_t(*value)));
    }
    bool bytes_at(uint64_t offset, std::size_t size, uint8_t* into) const {
        return offset <= length_ && size <= length_ - offset && read_(offset, size, into);
    }

private:
    const ImageBytesReader& read_;
    uint64_t length_;
    bool little_;
};

Error cut_short(ImageFormat format) {
    return bad_header(std::string("its ") + image_format_name(format) + " header is cut short");
}

// The IHDR chunk comes first: length 13, type, width, height.
Expected<ImageHeader> png_header(const Fields& fields) {
    std::array<uint8_t, 4> type{};
    const auto chunk_length = fields.unsigned_at(8, 4);
    const auto width = fields.unsigned_at(16, 4);
    const auto height = fields.unsigned_at(20, 4);
    if (!chunk_length || !width || !height || !fields.bytes_at(12, 4, type.data()))
        return unexpected_error(cut_short(ImageFormat::png));
    if (*chunk_length != 13 || std::memcmp(type.data(), "IHDR", 4) != 0)
        return unexpected_error(bad_header("its PNG header does not begin with the image header chunk"));
    return ImageHeader{ImageFormat::png, *width, *height};
}

// The first image directory's ImageWidth (256) and ImageLength (257), of
// type SHORT (3), LONG (4) or, in BigTIFF, LONG8 (16). Directory entries are
// 12 bytes (20 in BigTIFF) after an entry count of 2 (8) bytes. A tag given
// twice counts as the decoder counts it: the first entry holds, the later
// ones are passed over.
Expected<ImageHeader> tiff_header(const Fields& fields, bool big) {
    const auto directory = big ? fields.unsigned_at(8, 8) : fields.unsigned_at(4, 4);
    if (!directory) return unexpected_error(cut_short(ImageFormat::tiff));
    const std::size_t count_size = big ? 8 : 2;
    const std::size_t entry_size = big ? 20 : 12;
    const std::size_t value_size = big ? 8 : 4;
    const auto count = fields.unsigned_at(*directory, count_size);
    if (!count) return unexpected_error(cut_short(ImageFormat::tiff));
    std::optional<uint64_t> width, height;
    const uint64_t first = *directory + count_size;
    const uint64_t room = fields.length() > first ? (fields.length() - first) / entry_size : 0;
    for (uint64_t i = 0; i < std::min(*count, room) && !(width && height); ++i) {
        const uint64_t entry = first + i * entry_size;
        const auto tag = fields.unsigned_at(entry, 2);
        const auto type = fields.unsigned_at(entry + 2, 2);
        if (!tag || !type) break;
        if ((*tag != 256 || width) && (*tag != 257 || height)) continue;
        const std::size_t size = *type == 3 ? 2 : *type == 4 ? 4 : *type == 16 && big ? 8 : 0;
        if (size == 0) return unexpected_error(bad_header("its TIFF header gives the picture size in an unknown type"));
        const auto value = fields.unsigned_at(entry + 4 + value_size, size);
        if (!value) break;
        (*tag == 256 ? width : height) = *value;
    }
    if (!width || !height) return unexpected_error(bad_header("its TIFF header declares no picture size"));
    return ImageHeader{ImageFormat::tiff, *width, *height};
}

// Whether a channel of this name carries colour the decoder reads: red,
// green, blue or luminance (from which the chroma channels RY and BY are
// read too).
bool colour_channel(const std::string& name) { return name == "R" || name == "G" || name == "B" || name == "Y"; }

// The header is a list of attributes (name, type name, 32-bit size, value)
// ended by an empty name; "dataWindow" is a box2i of four 32-bit integers
// xMin, yMin, xMax, yMax, and "channels" a chlist: each channel's name and
// 16 bytes of its type and sampling, ended by an empty name. An attribute
// given twice holds its last value, as the decoder reads them all in turn.
Expected<ImageHeader> openexr_header(const Fields& fields) {
    // A name or type name of at most 255 characters and its terminating zero.
    const auto text_at = [&](uint64_t offset) -> std::optional<std::string> {
        std::array<uint8_t, 256> bytes{};
        if (offset >= fields.length()) return std::nullopt;
        const std::size_t size = std::size_t(std::min<uint64_t>(bytes.size(), fields.length() - offset));
        if (!fields.bytes_at(offset, size, bytes.data())) return std::nullopt;
        const auto end = std::find(bytes.begin(), bytes.begin() + std::ptrdiff_t(size), uint8_t(0));
        if (end == bytes.begin() + std::ptrdiff_t(size)) return std::nullopt;
        return std::string(bytes.begin(), end);
    };
    // Whether the chlist of `size` bytes at `offset` names a colour channel;
    // nothing when it runs past its size.
    const auto has_colour = [&](uint64_t offset, uint64_t size) -> std::optional<bool> {
        const uint64_t end = offset + size;
        bool colour = false;
        while (offset < end) {
            const auto name = text_at(offset);
            if (!name || name->size() + 1 > end - offset) return std::nullopt;
            offset += name->size() + 1;
            if (name->empty()) return colour;
            colour = colour || colour_channel(*name);
            offset += 16;
        }
        return std::nullopt;
    };
    std::optional<ImageHeader> header;
    std::optional<bool> colour;
    uint64_t offset = 8;
    while (true) {
        const auto name = text_at(offset);
        if (!name) return unexpected_error(cut_short(ImageFormat::openexr));
        if (name->empty()) break;
        offset += name->size() + 1;
        const auto type = text_at(offset);
        if (!type) return unexpected_error(cut_short(ImageFormat::openexr));
        offset += type->size() + 1;
        const auto size = fields.signed32_at(offset);
        if (!size || *size < 0 || uint64_t(*size) > fields.length() - offset - 4)
            return unexpected_error(cut_short(ImageFormat::openexr));
        offset += 4;
        if (*name == "dataWindow" && *type == "box2i" && *size == 16) {
            const auto x_min = fields.signed32_at(offset), y_min = fields.signed32_at(offset + 4);
            const auto x_max = fields.signed32_at(offset + 8), y_max = fields.signed32_at(offset + 12);
            if (!x_min || !y_min || !x_max || !y_max) return unexpected_error(cut_short(ImageFormat::openexr));
            const auto extent = [](int64_t low, int64_t high) {
                return high < low ? uint64_t(0) : uint64_t(high - low + 1);
            };
            header = ImageHeader{ImageFormat::openexr, extent(*x_min, *x_max), extent(*y_min, *y_max)};
        } else if (*name == "channels" && *type == "chlist") {
            colour = has_colour(offset, uint64_t(*size));
            if (!colour) return unexpected_error(bad_header("its OpenEXR channel list is damaged"));
        }
        offset += uint64_t(*size);
    }
    if (!header) return unexpected_error(bad_header("its OpenEXR header declares no data window"));
    if (!colour || !*colour)
        return unexpected_error(bad_header("its OpenEXR picture has no colour channel (R, G, B or Y)"));
    return *header;
}

// Reads a picture forward in chunks, for the walk through a JPEG's scans.
class ForwardReader {
public:
    explicit ForwardReader(const Fields& fields) : fields_(fields) {}

    std::optional<uint8_t> byte_at(uint64_t offset) {
        if (!cover(offset)) return std::nullopt;
        return chunk_[std::size_t(offset - start_)];
    }
    // The offset of the first byte FF at or after `offset`.
    std::optional<uint64_t> next_ff(uint64_t offset) {
        while (cover(offset)) {
            const uint8_t* from = chunk_.data() + (offset - start_);
            const auto* found = static_cast<const uint8_t*>(std::memchr(from, 0xff, chunk_.size() - (offset - start_)));
            if (found) return start_ + uint64_t(found - chunk_.data());
            offset = start_ + chunk_.size();
        }
        return std::nullopt;
    }

private:
    // Whether the chunk holds `offset`, reading the chunk from there if not.
    bool cover(uint64_t offset) {
        if (offset >= start_ && offset - start_ < chunk_.size()) return true;
        if (offset >= fields_.length()) return false;
        chunk_.resize(std::size_t(std::min<uint64_t>(64 * 1024, fields_.length() - offset)));
        start_ = offset;
        if (fields_.bytes_at(offset, chunk_.size(), chunk_.data())) return true;
        chunk_.clear();
        return false;
    }

    const Fields& fields_;
    std::vector<uint8_t> chunk_;
    uint64_t start_ = 0;
};

// Markers of a JPEG stream: start and end of image, start of scan, the
// restart markers and the one other marker without a segment (TEM).
constexpr uint64_t start_of_image = 0xd8, end_of_image = 0xd9, start_of_scan = 0xda;
bool restart_marker(uint64_t marker) { return marker >= 0xd0 && marker <= 0xd7; }
bool without_segment(uint64_t marker) { return marker == 0x01 || restart_marker(marker) || marker == start_of_image; }
// A frame header: SOF0 to SOF15 but DHT (C4), JPG (C8) and DAC (CC).
bool frame_marker(uint64_t marker) {
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// Why the scans from the first one (its segment's length at `offset`) on
// are refused, or nothing: every scan's entropy-coded data runs to a marker
// (a data byte FF is followed by 00 or a restart marker, which belong to
// the data), the segments between the scans are whole, no second frame
// header comes, there are at most max_jpeg_scans scans and the end-of-image
// marker comes last. A copy cut short has none; a progressive picture of
// thousands of tiny scans would keep the decoder going for minutes.
std::optional<Error> jpeg_scans_refused(const Fields& fields, uint64_t offset) {
    ForwardReader reader(fields);
    uint64_t marker = start_of_scan;
    uint64_t scans = 0;
    while (true) {
        if (marker == end_of_image) return std::nullopt;
        if (frame_marker(marker)) return bad_header("its JPEG data holds a second frame header");
        if (!without_segment(marker)) {
            const auto high = reader.byte_at(offset), low = reader.byte_at(offset + 1);
            if (!high || !low || (uint64_t(*high) << 8 | *low) < 2) break;
            offset += uint64_t(*high) << 8 | *low;
        }
        const bool scan = marker == start_of_scan;
        if (scan && ++scans > max_jpeg_scans)
            return bad_header("its JPEG data holds more than " + std::to_string(max_jpeg_scans) + " scans");
        // The next marker: after a scan, past its entropy-coded data; else
        // at once, after any fill bytes FF.
        std::optional<uint64_t> next;
        while (true) {
            const auto ff = scan ? reader.next_ff(offset) : std::optional<uint64_t>(offset);
            if (!ff || reader.byte_at(*ff) != uint8_t(0xff)) break;
            uint64_t at = *ff + 1;
            auto byte = reader.byte_at(at);
            while (byte == uint8_t(0xff)) byte = reader.byte_at(++at);
            if (!byte) break;
            offset = at + 1;
            if (scan && (*byte == 0 || restart_marker(*byte))) continue;
            next = *byte;
            break;
        }
        if (!next) break;
        marker = *next;
    }
    return bad_header("its JPEG data is cut short (no end-of-image marker)");
}

// Marker segments from the start of image on: the frame header gives
// precision, height and width; from the first scan (SOS, DA) on, the rest
// of the data is checked by jpeg_scans_refused.
Expected<ImageHeader> jpeg_header(const Fields& fields) {
    uint64_t offset = 2;
    std::optional<uint64_t> width, height;
    while (true) {
        auto byte = fields.unsigned_at(offset, 1);
        if (!byte) return unexpected_error(cut_short(ImageFormat::jpeg));
        if (*byte != 0xff) return unexpected_error(bad_header("its JPEG header holds a segment without a marker"));
        while (byte && *byte == 0xff) byte = fields.unsigned_at(++offset, 1);
        if (!byte) return unexpected_error(cut_short(ImageFormat::jpeg));
        const uint64_t marker = *byte;
        ++offset;
        if (without_segment(marker)) continue;
        if (marker == end_of_image) return unexpected_error(bad_header("its JPEG data ends before the first scan"));
        const auto segment = fields.unsigned_at(offset, 2);
        if (!segment || *segment < 2) return unexpected_error(cut_short(ImageFormat::jpeg));
        if (marker == start_of_scan) {
            if (!width || !height) return unexpected_error(bad_header("its JPEG header has no frame header"));
            if (auto refused = jpeg_scans_refused(fields, offset)) return unexpected_error(std::move(*refused));
            return ImageHeader{ImageFormat::jpeg, *width, *height};
        }
        if (frame_marker(marker)) {
            if (width) return unexpected_error(bad_header("its JPEG data holds a second frame header"));
            height = fields.unsigned_at(offset + 3, 2);
            width = fields.unsigned_at(offset + 5, 2);
            if (!width || !height) return unexpected_error(cut_short(ImageFormat::jpeg));
        }
        offset += *segment;
    }
}

}  // namespace

ImageFormat image_format_of(std::span<const uint8_t> head) {
    if (starts_with(head, png_signature)) return ImageFormat::png;
    if (any_starts(head, tiff_signatures) || any_starts(head, bigtiff_signatures)) return ImageFormat::tiff;
    if (starts_with(head, jpeg_signature)) return ImageFormat::jpeg;
    if (starts_with(head, openexr_signature)) return ImageFormat::openexr;
    return ImageFormat::unknown;
}

const char* image_format_name(ImageFormat format) {
    switch (format) {
        case ImageFormat::png:
            return "PNG";
        case ImageFormat::tiff:
            return "TIFF";
        case ImageFormat::jpeg:
            return "JPEG";
        case ImageFormat::openexr:
            return "OpenEXR";
        case ImageFormat::unknown:
            break;
    }
    return "unknown";
}

Expected<ImageHeader> read_image_header(const ImageBytesReader& read, uint64_t length) {
    std::array<uint8_t, 8> head{};
    const std::size_t head_size = std::size_t(std::min<uint64_t>(head.size(), length));
    if (!read(0, head_size, head.data())) return unexpected_error(bad_header("it cannot be read"));
    const std::span<const uint8_t> first(head.data(), head_size);
    switch (image_format_of(first)) {
        case ImageFormat::png:
            return png_header(Fields(read, length));
        case ImageFormat::tiff:
            return tiff_header(Fields(read, length, head[0] == 'I'), head[2] == 0x2b || head[3] == 0x2b);
        case ImageFormat::jpeg:
            return jpeg_header(Fields(read, length));
        case ImageFormat::openexr:
            return openexr_header(Fields(read, length, true));
        case ImageFormat::unknown:
            break;
    }
    return unexpected_error(bad_header("it is not a PNG, TIFF, JPEG or OpenEXR picture"));
}

Expected<ImageHeader> read_image_header(std::span<const uint8_t> bytes) {
    const ImageBytesReader read = [bytes](uint64_t offset, std::size_t size, uint8_t* into) {
        if (offset > bytes.size() || size > bytes.size() - offset) return false;
        // No bytes of an empty picture, whose data may be null.
        if (size > 0) std::memcpy(into, bytes.data() + offset, size);
        return true;
    };
    return read_image_header(read, bytes.size());
}

}  // namespace velotone
