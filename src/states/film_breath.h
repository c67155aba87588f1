#pragma once

#include <cstdint>

#include "states/ranged_value.h"
#include "states/time_curve.h"

namespace velotone::states {

// Frame-to-frame flicker of exposure, contrast and colour.
struct FilmBreath {
    bool present = false;
    bool enabled = false;
    std::int32_t period = 3;
    std::int32_t length = 24;
    TimeCurve exposure{{10, 0, 100, 0, 0.2f}};
    TimeCurve contrast{{10, 0, 100, 0, 4}};
    TimeCurve color{{10, 0, 100, 0, 5}};
    RangedValue impact{100, 0, 100, 0, 1};

    // "enabled", "period", "length", "exposure", "contrast", "color", "impact".
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

}  // namespace velotone::states
