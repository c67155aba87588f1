#pragma once

#include <cstdint>

#include "states/clut_file.h"
#include "states/cut.h"
#include "states/ranged_value.h"

namespace velotone::states {

// A film stock with its profile file: the negative ("film" of the State) and
// the print paper ("print_media" inside the print record).
struct FilmProfile {
    bool present = true;
    bool enabled = true;
    bool compensate_paper = false;
    float iso_index = 0.0f;
    RangedValue profile_impact{100, 0, 100, 0, 1};  // read by the film stages; not saved
    bool compression_enabled = true;
    RangedValue compression_impact{100, 0, 100, 0, 1};
    CLutFile profile;

    // The print paper's defaults: like the negative, without compression.
    static FilmProfile print_media();

    // "enabled", "iso_index", "compression_impact", "compression_enabled",
    // "profile", then "compensate_paper" from version 2.
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

struct FilmCompression {
    bool present = true;
    bool enabled = false;
    RangedValue impact{60, 0, 100, 0, 1};
    Cut white_point{100, 50, 120};
    RangedValue range{30, 0, 100, 0, 0.9f};
    RangedValue color_density{50, 0, 100, 0, 1};

    // "enabled", "impact", "white_point", "range", "color_density".
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

// An interval of two plain numbers, saved as {"low", "high"}.
struct ClippingRange {
    float low = 0.001f;
    float high = 0.001f;

    template <class Archive>
    void serialize(Archive& archive);
};

// Film expand: black and white points of the film.
struct Expand {
    struct Value {
        std::int32_t mode = 0;  // 0 "Normal", 1 "Luma"
        float impact = 1.0f;
    };

    bool present = true;
    bool enabled = true;
    bool auto_enabled = false;
    Cut blacks{0, -20, 30};
    Cut whites{100, 30, 120};
    Value value;  // saved as the flat keys "value.mode" and "value.impact"
    ClippingRange clipping;

    // "enabled", "auto_enabled", "blacks", "whites", "value.mode",
    // "value.impact", "clipping".
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

}  // namespace velotone::states
