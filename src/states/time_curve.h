#pragma once

#include <cstdint>

#include "states/ranged_value.h"

namespace velotone::states {

// The strength of one animated quantity. No registered class version (0).
struct TimeCurve {
    RangedValue impact;

    // "impact".
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

}  // namespace velotone::states
