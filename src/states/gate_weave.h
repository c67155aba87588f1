#pragma once

#include <cstdint>

#include "states/ranged_value.h"
#include "states/time_curve.h"

namespace velotone::states {

// Frame-to-frame movement of the picture in the gate. scale, translate_x,
// translate_y and angle are the frame's movement, which the time curves
// rewrite every frame.
struct GateWeave {
    bool present = false;
    bool enabled = false;
    bool auto_zoom = true;
    std::int32_t period = 3;
    std::int32_t length = 24;
    float scale = 1.0f;
    float translate_x = 0.0f;
    float translate_y = 0.0f;
    float angle = 0.0f;
    TimeCurve translate_curve_x{{10, 0, 100, 0, 0.0025f}};
    TimeCurve translate_curve_y{{10, 0, 100, 0, 0.0025f}};
    TimeCurve rotate{{5, 0, 100, 0, 0.01f}};
    RangedValue impact{100, 0, 100, 0, 1};

    // "enabled", "auto_zoom", "period", "length", "scale", "translate_x",
    // "translate_y", "angle", "translate_curve_x", "translate_curve_y",
    // "rotate", "impact".
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

}  // namespace velotone::states
