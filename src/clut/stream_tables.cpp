#include "clut/stream_tables.h"

#include <cstring>

#include "resources/colour_tables.h"

namespace velotone {

namespace {

// A table file: the 32-bit entries per axis at offset 0, the 64-bit channel
// count at offset 8, then size^3 * channels floats. A file that does not
// hold what its header says gives a disabled descriptor.
StreamSpace::TableDescriptor table_from_file(std::size_t index) {
    const auto file = resources::colour_tables()[index];
    StreamSpace::TableDescriptor table;
    if (file.size() < 16) return table;
    int32_t size = 0;
    int64_t channels = 0;
    std::memcpy(&size, file.data(), 4);
    std::memcpy(&channels, file.data() + 8, 8);
    if (size <= 0 || size > 256 || channels != 4 ||
        file.size() != 16 + std::size_t(size) * std::size_t(size) * std::size_t(size) * 4 * sizeof(float))
        return table;
    table.enabled = true;
    table.size = size;
    table.channels = int32_t(channels);
    table.data = reinterpret_cast<const float*>(file.data() + 16);
    return table;
}

}  // namespace

StreamSpace::TransformTable named_table_pair(NamedTablePair pair) {
    const std::size_t first = 2 * std::size_t(pair);
    StreamSpace::TransformTable table;
    table.is_identity = false;
    table.forward = table_from_file(first);
    table.inverse = table_from_file(first + 1);
    return table;
}

}  // namespace velotone
