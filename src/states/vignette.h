#pragma once

#include <array>
#include <cstdint>

#include "states/mask_view.h"
#include "states/ranged_value.h"

namespace velotone::states {

// Saved without names (value0, value1) and read back by position.
struct VignetteGradient {
    RangedValue size{50, 0, 100, 0, 1};
    RangedValue feather{100, 0, 100, 0, 1};

    template <class Archive>
    void serialize(Archive& archive);
};

struct VignettePosition {
    std::array<float, 2> coord{0.0f, 0.0f};  // saved as {"value0", "value1"}, read by position
    bool in_progress = false;

    // {"coord", "in_progress"}.
    template <class Archive>
    void serialize(Archive& archive);
};

struct Vignette {
    bool present = true;
    bool enabled = false;
    MaskView mask_view;
    VignetteGradient gradient;
    RangedValue exposure{-0.25f, -2, 2, 0, 1};
    VignettePosition position;
    RangedValue ratio{0, -100, 100, 0, 1};
    RangedValue opacity{100, 0, 100, 0, 1};

    // "enabled", "mask_view", "gradient", "exposure", "position", "ratio",
    // "opacity".
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

}  // namespace velotone::states
