#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace velotone::testing {

// A box2i attribute of an OpenEXR header: `name` for the window from
// (0, 0) to (width - 1, height - 1).
inline std::string exr_window(const std::string& name, int width, int height) {
    std::string bytes = name + '\0' + "box2i" + '\0';
    for (const uint32_t value : {16u, 0u, 0u, uint32_t(width - 1), uint32_t(height - 1)})
        for (int i = 0; i < 4; ++i) bytes += char(value >> (8 * i));
    return bytes;
}

// An uncompressed scanline OpenEXR picture of width x height pixels whose
// channels, of 32-bit floats, are the given names (any, in any order: Z
// alone, Y and A...), each channel c holding values[c] in every pixel; the
// header begins with `first_attributes`. The image library writes only
// colour pictures; this writes what it cannot.
inline std::string exr_picture(int width, int height, const std::vector<std::string>& channels,
                               const std::vector<float>& values, const std::string& first_attributes = {}) {
    std::string bytes = std::string("\x76\x2f\x31\x01\x02\0\0\0", 8) + first_attributes;
    const auto put = [&](uint64_t value, int size) {
        for (int i = 0; i < size; ++i) bytes += char(value >> (8 * i));
    };
    const auto put_float = [&](float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        put(bits, 4);
    };
    const auto attribute = [&](const std::string& name, const std::string& type, uint32_t size) {
        bytes += name + '\0' + type + '\0';
        put(size, 4);
    };
    // The file keeps the channels sorted by name, and the pixels of a line
    // channel by channel in that order.
    std::vector<std::size_t> order(channels.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return channels[a] < channels[b]; });
    uint32_t list_size = 1;
    for (const auto& name : channels) list_size += uint32_t(name.size()) + 17;
    attribute("channels", "chlist", list_size);
    for (const std::size_t c : order) {
        bytes += channels[c] + '\0';
        put(2, 4);  // FLOAT
        put(0, 4);  // linear flag and reserved bytes
        put(1, 4);
        put(1, 4);
    }
    bytes += '\0';
    attribute("compression", "compression", 1);
    put(0, 1);
    bytes += exr_window("dataWindow", width, height) + exr_window("displayWindow", width, height);
    attribute("lineOrder", "lineOrder", 1);
    put(0, 1);
    attribute("pixelAspectRatio", "float", 4);
    put_float(1.0f);
    attribute("screenWindowCenter", "v2f", 8);
    put_float(0.0f);
    put_float(0.0f);
    attribute("screenWindowWidth", "float", 4);
    put_float(1.0f);
    bytes += '\0';
    // The offset table, then each line: its y, its size and its pixels.
    const uint64_t line_size = 8 + uint64_t(width) * 4 * channels.size();
    const uint64_t first_line = bytes.size() + 8 * uint64_t(height);
    for (int y = 0; y < height; ++y) put(first_line + uint64_t(y) * line_size, 8);
    for (int y = 0; y < height; ++y) {
        put(uint32_t(y), 4);
        put(uint32_t(line_size - 8), 4);
        for (const std::size_t c : order)
            for (int x = 0; x < width; ++x) put_float(values[c]);
    }
    return bytes;
}

}  // namespace velotone::testing
