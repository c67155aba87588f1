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
// 12 bytes (20 in BigTIFF) after an entry count of 2 (8) bytes.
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
        if (*tag != 256 && *tag != 257) continue;
        const std::size_t size = *type == 3 ? 2 : *type == 4 ? 4 : *type == 16 && big ? 8 : 0;
        if (size == 0) return unexpected_error(bad_header("its TIFF header gives the picture size in an unknown type"));
        const auto value = fields.unsigned_at(entry + 4 + value_size, size);
        if (!value) break;
        (*tag == 256 ? width : height) = *value;
    }
    if (!width || !height) return unexpected_error(bad_header("its TIFF header declares no picture size"));
    return ImageHeader{ImageFormat::tiff, *width, *height};
}

// The header is a list of attributes (name, type name, 32-bit size, value)
// ended by an empty name; "dataWindow" is a box2i of four 32-bit integers
// xMin, yMin, xMax, yMax.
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
        if (!size || *size < 0) return unexpected_error(cut_short(ImageFormat::openexr));
        offset += 4;
        if (*name == "dataWindow" && *type == "box2i" && *size == 16) {
            const auto x_min = fields.signed32_at(offset), y_min = fields.signed32_at(offset + 4);
            const auto x_max = fields.signed32_at(offset + 8), y_max = fields.signed32_at(offset + 12);
            if (!x_min || !y_min || !x_max || !y_max) return unexpected_error(cut_short(ImageFormat::openexr));
            const auto extent = [](int64_t low, int64_t high) { return high < low ? uint64_t(0) : uint64_t(high - low + 1); };
            return ImageHeader{ImageFormat::openexr, extent(*x_min, *x_max), extent(*y_min, *y_max)};
        }
        offset += uint64_t(*size);
    }
    return unexpected_error(bad_header("its OpenEXR header declares no data window"));
}

// Whether an end-of-image marker (FF D9) follows `scan`, the first scan's
// offset. Entropy-coded data never holds FF D9 (a data byte FF is followed
// by 00 or a restart marker), so a copy cut short has none.
bool jpeg_reaches_end(const Fields& fields, uint64_t scan) {
    constexpr uint64_t chunk = 64 * 1024;
    std::vector<uint8_t> bytes;
    uint64_t end = fields.length();
    while (end > scan + 1) {
        const uint64_t start = end - std::min(chunk, end - scan);
        bytes.resize(std::size_t(end - start));
        if (!fields.bytes_at(start, bytes.size(), bytes.data())) return false;
        for (std::size_t i = bytes.size() - 1; i > 0; --i) {
            if (bytes[i - 1] == 0xff && bytes[i] == 0xd9) return true;
        }
        // The next chunk ends one byte into this one, so a marker across
        // the border is seen.
        end = start + 1;
        if (start == scan) break;
    }
    return false;
}

// Marker segments from the start of image on: the frame header (SOF0 to
// SOF15 but DHT C4, JPG C8 and DAC CC) gives precision, height and width;
// the search stops at the first scan (SOS, DA).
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
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) continue;
        if (marker == 0xd9) return unexpected_error(bad_header("its JPEG data ends before the first scan"));
        const auto segment = fields.unsigned_at(offset, 2);
        if (!segment || *segment < 2) return unexpected_error(cut_short(ImageFormat::jpeg));
        if (marker == 0xda) {
            if (!width || !height) return unexpected_error(bad_header("its JPEG header has no frame header"));
            if (!jpeg_reaches_end(fields, offset))
                return unexpected_error(bad_header("its JPEG data is cut short (no end-of-image marker)"));
            return ImageHeader{ImageFormat::jpeg, *width, *height};
        }
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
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
    case ImageFormat::png: return "PNG";
    case ImageFormat::tiff: return "TIFF";
    case ImageFormat::jpeg: return "JPEG";
    case ImageFormat::openexr: return "OpenEXR";
    case ImageFormat::unknown: break;
    }
    return "unknown";
}

Expected<ImageHeader> read_image_header(const ImageBytesReader& read, uint64_t length) {
    std::array<uint8_t, 8> head{};
    const std::size_t head_size = std::size_t(std::min<uint64_t>(head.size(), length));
    if (!read(0, head_size, head.data())) return unexpected_error(bad_header("it cannot be read"));
    const std::span<const uint8_t> first(head.data(), head_size);
    switch (image_format_of(first)) {
    case ImageFormat::png: return png_header(Fields(read, length));
    case ImageFormat::tiff: return tiff_header(Fields(read, length, head[0] == 'I'), head[2] == 0x2b || head[3] == 0x2b);
    case ImageFormat::jpeg: return jpeg_header(Fields(read, length));
    case ImageFormat::openexr: return openexr_header(Fields(read, length, true));
    case ImageFormat::unknown: break;
    }
    return unexpected_error(bad_header("it is not a PNG, TIFF, JPEG or OpenEXR picture"));
}

Expected<ImageHeader> read_image_header(std::span<const uint8_t> bytes) {
    const ImageBytesReader read = [bytes](uint64_t offset, std::size_t size, uint8_t* into) {
        if (offset > bytes.size() || size > bytes.size() - offset) return false;
        std::memcpy(into, bytes.data() + offset, size);
        return true;
    };
    return read_image_header(read, bytes.size());
}

}  // namespace velotone
