#pragma once

// Pictures crafted from well-formed ones, as damaged or hostile files are:
// fields given twice, scans repeated.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace velotone::testing {

// A little-endian TIFF whose first directory is copied to the end of the
// file with an ImageWidth and an ImageLength entry (LONG) of the given size
// each in front of its own one, in tag order: the tags are each given
// twice, the new size first.
inline std::vector<uint8_t> tiff_with_size_given_first(std::vector<uint8_t> tiff, uint32_t width, uint32_t height) {
    const auto read = [&](std::size_t at, int size) {
        uint32_t value = 0;
        for (int i = 0; i < size; ++i) value |= uint32_t(tiff[at + std::size_t(i)]) << (8 * i);
        return value;
    };
    std::vector<uint8_t> directory;
    const auto put = [&](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) directory.push_back(uint8_t(value >> (8 * i)));
    };
    const std::size_t old_directory = read(4, 4);
    const uint32_t count = read(old_directory, 2);
    put(count + 2, 2);
    for (uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = old_directory + 2 + 12 * i;
        const uint32_t tag = read(entry, 2);
        if (tag == 256 || tag == 257) {
            put(tag, 2);
            put(4, 2);
            put(1, 4);
            put(tag == 256 ? width : height, 4);
        }
        directory.insert(directory.end(), tiff.begin() + std::ptrdiff_t(entry),
                         tiff.begin() + std::ptrdiff_t(entry + 12));
    }
    put(0, 4);
    const auto at = uint32_t(tiff.size() + tiff.size() % 2);
    tiff.resize(at);
    tiff.insert(tiff.end(), directory.begin(), directory.end());
    for (int i = 0; i < 4; ++i) tiff[4 + std::size_t(i)] = uint8_t(at >> (8 * i));
    return tiff;
}

inline std::size_t find_bytes(const std::vector<uint8_t>& bytes, const char* what, std::size_t from = 0) {
    const auto found = std::search(bytes.begin() + std::ptrdiff_t(from), bytes.end(), what, what + std::strlen(what),
                                   [](uint8_t a, char b) { return a == uint8_t(b); });
    return found == bytes.end() ? std::string::npos : std::size_t(found - bytes.begin());
}

// The number of scans of a JPEG the image library wrote: its start-of-scan
// markers, which its tables and entropy-coded data never hold.
inline std::size_t jpeg_scan_count(const std::vector<uint8_t>& jpeg) {
    std::size_t scans = 0;
    for (std::size_t at = find_bytes(jpeg, "\xff\xda"); at != std::string::npos;
         at = find_bytes(jpeg, "\xff\xda", at + 2))
        ++scans;
    return scans;
}

// The JPEG with `copies` more copies of its last scan before its end marker.
inline std::string jpeg_with_last_scan_repeated(const std::vector<uint8_t>& jpeg, std::size_t copies) {
    std::size_t last = 0;
    for (std::size_t at = find_bytes(jpeg, "\xff\xda"); at != std::string::npos;
         at = find_bytes(jpeg, "\xff\xda", at + 2))
        last = at;
    const std::string whole(jpeg.begin(), jpeg.end());
    const std::string scan = whole.substr(last, whole.size() - 2 - last);
    std::string repeated = whole.substr(0, whole.size() - 2);
    for (std::size_t i = 0; i < copies; ++i) repeated += scan;
    return repeated + whole.substr(whole.size() - 2);
}

// The frame header segment (baseline or progressive) of a JPEG the image
// library wrote, marker included.
inline std::vector<uint8_t> jpeg_frame_header(const std::vector<uint8_t>& jpeg) {
    std::size_t at = find_bytes(jpeg, "\xff\xc0");
    if (at == std::string::npos) at = find_bytes(jpeg, "\xff\xc2");
    const std::size_t length = std::size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
    return {jpeg.begin() + std::ptrdiff_t(at), jpeg.begin() + std::ptrdiff_t(at + 2 + length)};
}

// The JPEG with its frame header declaring width x height pixels.
inline std::vector<uint8_t> jpeg_declaring(std::vector<uint8_t> jpeg, uint16_t width, uint16_t height) {
    const std::vector<uint8_t> frame = jpeg_frame_header(jpeg);
    const std::size_t at =
        std::size_t(std::search(jpeg.begin(), jpeg.end(), frame.begin(), frame.end()) - jpeg.begin());
    jpeg[at + 5] = uint8_t(height >> 8);
    jpeg[at + 6] = uint8_t(height);
    jpeg[at + 7] = uint8_t(width >> 8);
    jpeg[at + 8] = uint8_t(width);
    return jpeg;
}

}  // namespace velotone::testing
