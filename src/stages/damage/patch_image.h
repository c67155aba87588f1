#pragma once

#include <cstdint>
#include <vector>

namespace velotone::states {

// One patch picture of a damage type's bundle, kept encoded.
struct PatchImage {
    uint64_t type_key = 0;      // key of the damage type that holds it
    std::vector<uint8_t> data;  // the complete PNG file
    uint64_t width = 0;
    uint64_t height = 0;
};

}  // namespace velotone::states
