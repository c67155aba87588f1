#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "states/ranged_value.h"

namespace velotone::states {

// The film gate a new overscan record shows; the gate repository's default.
inline constexpr const char* default_gate_id = "film_gates_academy_super_35mm_137";

// Overscan: the frame inside a film gate with perforations. The gate cache
// compares incoming records with its own copy and rebuilds its textures only
// when they differ, so the record (Overscan, below) has a tolerant equality
// and a lock of its own besides these settings; copies, assignments and
// comparisons take both records' locks together (std::scoped_lock).
struct OverscanSettings {
    bool present = true;
    bool enabled = false;
    std::string id = default_gate_id;                     // the gate, a key of the gate repository
    std::string gate_shape_id = "film_gate_neat_normal";  // its edge shape
    RangedValue scale{0, 0, 100, 1, 2};
    RangedValue gate_defocus{0, 0, 100, 0, 25};
    RangedValue lens_zoom{100, 0, 100, 1, 0.5f};
    RangedValue offset_x{0, -100, 100, -0.5f, 0.5f};
    RangedValue offset_y{0, -100, 100, -0.5f, 0.5f};
    float exposure = 0.0f;
    bool static_gate = true;
    std::int32_t perforation_mode = 0;  // 0 "Negative", 1 "Positive", 2 "OFF"
    std::int32_t film_orientation = 0;  // 0 "Vertical", 1 "Horizontal"
    bool flip = false;
};

struct Overscan : OverscanSettings {
    mutable std::recursive_mutex mutex;

    Overscan() = default;
    // A fresh lock, then an assignment from `other`.
    Overscan(const Overscan& other);
    // Every member but the lock, under both records' locks.
    Overscan& operator=(const Overscan& other);
    ~Overscan() = default;

    // Under both locks: equal id and gate_shape_id; the values of scale,
    // gate_defocus, lens_zoom, offset_x and offset_y within 1e-5 and exposure
    // within 0.001; equal static_gate, perforation_mode, film_orientation and
    // flip. present, enabled and the ranges are not compared; NaN is unequal.
    bool operator==(const Overscan& other) const;

    // "enabled", "id", "gate_shape_id", "scale", "gate_defocus", "exposure",
    // "static_gate", "perforation_mode", "flip", then from version 2
    // "lens_zoom", "offset_x", "offset_y", "film_orientation".
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

}  // namespace velotone::states
