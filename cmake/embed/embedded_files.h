#pragma once

// Read access to files compiled into the program by velotone_embed
// (cmake/VelotoneEmbed.cmake).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace velotone::resources {

// A table of embedded files: at its start the number of files, then for each
// file its offset from the table's start and its length, all 32-bit.
class EmbeddedFiles {
public:
    explicit EmbeddedFiles(const std::uint32_t* table) : table_(table) {}

    std::size_t size() const { return table_[0]; }

    // The bytes of file `index`; empty beyond the last file.
    std::span<const std::uint8_t> operator[](std::size_t index) const {
        if (index >= size()) {
            return {};
        }
        const auto* base = reinterpret_cast<const std::uint8_t*>(table_);
        return {base + table_[1 + 2 * index], table_[2 + 2 * index]};
    }

private:
    const std::uint32_t* table_;
};

// A list of records in one file, each a 32-bit little-endian length followed
// by that many bytes.
using RecordList = std::vector<std::vector<std::uint8_t>>;

// Copies every record of `file` into its own byte vector, in order. A record
// whose length runs past the end of the file ends the list.
inline RecordList unpack_records(std::span<const std::uint8_t> file) {
    RecordList records;
    std::size_t position = 0;
    while (file.size() - position >= 4) {
        const std::uint8_t* head = file.data() + position;
        const std::size_t length =
            std::size_t(head[0]) | std::size_t(head[1]) << 8 | std::size_t(head[2]) << 16 | std::size_t(head[3]) << 24;
        position += 4;
        if (length > file.size() - position) {
            break;
        }
        records.emplace_back(file.begin() + position, file.begin() + position + length);
        position += length;
    }
    return records;
}

}  // namespace velotone::resources
