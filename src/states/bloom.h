#pragma once

#include <cstdint>

#include "states/mask_view.h"
#include "states/ranged_value.h"

namespace velotone::states {

struct EdgesMask {
    float edge_radius = 5.0f;
    float edge_width = 4.0f;
    float edge_strength = 2.0f;
    RangedValue details_radius{50, 0, 100, 0, 1};

    // {"edge_radius", "edge_width", "edge_strength", "details_radius"}.
    template <class Archive>
    void serialize(Archive& archive);
};

struct InverseMask {
    float edge_radius = 32.0f;

    // {"edge_radius"}.
    template <class Archive>
    void serialize(Archive& archive);
};

// The glow of the bloom.
struct BloomGlow {
    RangedTriple thresholds{80, 0, 100};
    RangedValue diffusion_amount{70, 0, 100, 0, 1};
    RangedValue brightness_amplify{50, 0, 100, 0, 1.1f};
    InverseMask inverse_mask;

    // {"thresholds", "diffusion_amount", "brightness_amplify",
    // "inverse_mask"}; the thresholds are saved as {"upper_value", "min", "max"}.
    template <class Archive>
    void serialize(Archive& archive);
};

struct Bloom {
    bool present = true;
    bool enabled = false;
    float basic_size = 1080.0f;
    MaskView mask_view;
    RangedValue lights_mask_level{100, 0, 100, 0, 1};
    EdgesMask edges_mask;
    BloomGlow bloom;
    RangedValue falloff{30, 0, 100, 0, 1};
    RangedValue saturation{100, 0, 100, 0, 1};
    RangedValue impact{60, 0, 100, 0, 1};

    // "enabled", "mask_view", "basic_size", "lights_mask_level",
    // "edges_mask", "bloom", "falloff", "saturation", "impact".
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

}  // namespace velotone::states
