#pragma once

#include <cstdint>

namespace velotone::states {

// A point setting with its slider range (black and white points). Like a
// RangedTriple, but a class-versioned record of its own.
struct Cut {
    float value = 0.0f;
    float min = 0.0f;
    float max = 0.0f;

    // {"value", "min", "max"}.
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

}  // namespace velotone::states
