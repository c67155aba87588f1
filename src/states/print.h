#pragma once

#include <cstdint>

#include "states/film.h"
#include "states/ranged_value.h"

namespace velotone::states {

// The colour head of the print: yellow, magenta and cyan filtration.
struct ColorHead {
    // No registered class version (0).
    struct Blending {
        std::uint32_t mode = 0;
        RangedValue opacity{100, 0, 100, 0, 1};

        // "mode", "opacity".
        template <class Archive>
        void serialize(Archive& archive, std::uint32_t version);
    };

    bool present = true;
    bool enabled = false;
    RangedValue yellow{0, -50, 50, -1, 1};
    RangedValue magenta{0, -50, 50, -1, 1};
    RangedValue cyan{0, -50, 50, -1, 1};
    RangedValue preserve_exposure{100, 0, 100, 0, 1};  // an amount, not a flag
    Blending blending;
    bool preserve_density = false;
    bool colors_gang = false;

    // "enabled", "yellow", "magenta", "cyan", "preserve_exposure",
    // "blending", "preserve_density", "colors_gang".
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

// Split toning of shadows, midtones and highlights. No presence flag.
struct SplitToning {
    bool enabled = false;
    RangedValue shadows{0, -100, 100, -0.8f, 0.8f};
    RangedValue midtones{0, -100, 100, -0.65f, 0.65f};
    RangedValue highlights{0, -100, 100, -0.8f, 0.8f};

    // "enabled", "shadows", "midtones", "highlights".
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

// The print tool: print paper, print corrections, colour head and toning.
struct Print {
    bool present = true;
    bool enabled = true;
    bool cineon_print_space = false;  // convert to Cineon print log after the print profile
    FilmProfile print_media = FilmProfile::print_media();
    float print_density = 4.0f;
    float exposure = 0.0f;
    RangedValue tonal_contrast{0, -50, 50, -0.5f, 0.5f};
    RangedValue color_density{0, -100, 100, -1, 1};
    RangedValue saturation{100, 0, 100, 0, 1};
    bool print_film_emulation = false;
    std::uint32_t print_model = 200;
    ColorHead color_head;
    SplitToning toning;

    // "enabled", "print_density", "exposure", "tonal_contrast",
    // "color_density", "saturation", "print_film_emulation", "print_model",
    // "color_head", then by version: "cineon_print_space" (2), "print_media"
    // (3), "toning" (4).
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

}  // namespace velotone::states
