#pragma once

#include <array>
#include <cstdint>

#include "states/ranged_value.h"

namespace velotone::states {

struct FalseColors {
    bool present = true;
    bool enabled = false;
    bool scale_enabled = true;  // adds the scale overlay to the false-colour picture

    // "enabled", then "scale_enabled" from version 2.
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

struct ClippingColors {
    bool present = true;
    bool enabled = false;
    // The clipping stage's low and high thresholds; not saved, so a loaded
    // record keeps the pair it held.
    std::array<float, 2> options{5.0f / 255.0f, 250.0f / 255.0f};

    // "enabled".
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

// The end of the chain: the transform back out of the working space, the
// blend over the unprocessed source and the monitoring aids.
struct Output {
    bool present = true;
    bool space_active = true;
    FalseColors false_colors;
    ClippingColors clipping_colors;
    RangedValue opacity{100, 0, 100, 0, 1};

    // "false_colors", "opacity", then "space_active" (2), "clipping_colors" (3).
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

}  // namespace velotone::states
