#pragma once

#include <cstdint>

namespace velotone::states {

// Options of the LUT export. No presence flag.
struct Export {
    struct Options {
        std::int32_t resolution = 1;  // 0 "Small (17x17x17)", 1 "Normal (33x33x33)"
    };
    // Which tools the exported LUT includes.
    struct Enabled {
        bool grain = false;
        bool bloom = false;
        bool halation = false;
        bool vignette = false;
        bool film_damage = false;
        bool auto_expand = false;
        bool film_breath = false;
        bool gate_weave = false;
        bool overscan = false;
        bool camera_profile = true;
        bool film_compression = true;
        bool developer = true;
    };

    Options options;
    Enabled enabled;

    // Flat keys: "options.resolution", "enabled.grain", "enabled.bloom",
    // "enabled.halation", "enabled.vignette", "enabled.auto_expand",
    // "enabled.film_breath", "enabled.gate_weave", "enabled.camera_profile",
    // then "enabled.film_damage", "enabled.film_compression",
    // "enabled.developer" (3) and "enabled.overscan" (4).
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

}  // namespace velotone::states
