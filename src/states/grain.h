#pragma once

#include <cstdint>

#include "states/ranged_value.h"

namespace velotone::states {

struct CanvasSize {
    float width = 5200.0f;
    float height = 3100.0f;

    // {"width", "height"}.
    template <class Archive>
    void serialize(Archive& archive);
};

struct Grain {
    bool present = true;
    bool enabled = true;
    CanvasSize canvas_size;
    RangedValue scale{1, 1, 48, 1, 2.5f};
    RangedTriple amount{20, 0, 100};
    RangedTriple shadows{50, 0, 100};
    RangedTriple midtones{75, 0, 100};
    RangedTriple highlights{50, 0, 100};
    RangedTriple color{50, 0, 100};
    RangedValue resolution_factor{75, 100, 0, 0.1f, 16};  // a reversed slider range
    float cluster_size = 1.6f;
    float rotation = 1.0f;
    bool is_colored = true;
    bool is_clustered = true;
    std::uint32_t resolution_type = 0;
    std::uint32_t type = 0;  // 0 film grain generator, 1 scan grain

    // "scale", "enabled", "canvas_size", "amount", "shadows", "midtones",
    // "highlights", "color", "cluster_size", "rotation", "is_colored",
    // "is_clustered", then "resolution_factor" and "resolution_type" (2) and
    // "type" (3). Loading first resets the whole record to its defaults, and
    // takes only the values of "scale" and "resolution_factor" from the
    // document: their ranges are the record's own.
    template <class Archive>
    void save(Archive& archive, std::uint32_t version) const;
    template <class Archive>
    void load(Archive& archive, std::uint32_t version);
};

}  // namespace velotone::states
