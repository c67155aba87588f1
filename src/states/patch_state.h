#pragma once

#include <cstdint>
#include <string>

#include "states/ranged_value.h"

namespace velotone::states {

// The settings of one damage type (dust, hair, scratches) of film damage.
struct PatchState {
    // Random variations the patch placement applies to each patch.
    struct PlacementSwitches {
        bool random_scale_y = true;
        bool random_scale_x = true;
        bool random_perspective = true;
        bool random_rotation = true;
    };

    bool enabled = true;
    std::string name;  // "Dust"
    std::string id;    // "dust": identifies the type within a list
    // Per-frame factor on the patch count, written by the random time curves.
    float amount_factor = 1.0f;
    std::uint64_t reference_width = 3840;  // frame width in pixels the patch sizes refer to
    PlacementSwitches placement_switches;
    RangedValue amount{4, 0, 128, 0, 128};  // patches per frame, used unmapped
    RangedValue negative_balance{0, 0, 100, 0, 1};
    RangedValue size_balance{50, 0, 100, 0, 1};
    RangedValue opacity{100, 0, 100, 0, 1};
    RangedValue scale{50, 0, 100, 0, 2};
    RangedValue chromaticity{100, 0, 100, 0, 1};

    // Equal ids and nearly equal (RangedValue::nearly_equal, this record's
    // tolerance) amount, negative_balance, size_balance, opacity, scale and
    // chromaticity; nothing else is compared.
    bool operator==(const PatchState& other) const;

    // "enabled", "id", "name", "amount", "opacity", "scale", "size_balance",
    // "negative_balance", "chromaticity". amount_factor, reference_width and
    // the placement switches are neither written nor read.
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

}  // namespace velotone::states
