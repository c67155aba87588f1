#pragma once

#include <cstdint>

#include "states/mask_view.h"
#include "states/ranged_value.h"

namespace velotone::states {

// Three whole ranged values; "low" and "high" here are not an output range.
struct HalationExposure {
    RangedValue threshold{80, 0, 100, 0, 1};
    RangedValue low{0, 0, 100, 0, 0.95f};
    RangedValue high{80, 0, 100, 0.05f, 1};

    // {"threshold", "low", "high"}.
    template <class Archive>
    void serialize(Archive& archive);
};

struct Halation {
    bool present = true;
    bool enabled = false;
    float basic_size = 1080.0f;
    MaskView mask_view;
    HalationExposure exposure;
    RangedValue local_diffusion{15, 0, 100, 0, 16};
    RangedValue hue{50, 0, 100, 0, 1};
    RangedValue power{40, 0, 100, -0.5f, 2};
    RangedValue smoothness{0, 0, 100, 0, 1};
    RangedValue blue_compensation{0, 0, 100, 0, 1};
    RangedValue global_diffusion{15, 0, 100, 0, 1.5f};
    RangedValue opacity{80, 0, 100, 0, 1};

    // "enabled", "basic_size", "mask_view", "exposure", "local_diffusion",
    // "hue", "power", "blue_compensation", "global_diffusion", "opacity",
    // then "smoothness" from version 2.
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

}  // namespace velotone::states
