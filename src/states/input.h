#pragma once

#include <cstdint>

#include "states/clut_file.h"
#include "states/ranged_value.h"
#include "states/stream_space.h"

namespace velotone::states {

// Every record below has JSON hooks that receive the archive and the
// record's class version; keys are listed in writing order.

// The camera input: the camera profile and the exposure compensation.
struct Camera {
    // Exposure compensation in stops; the input context sets compensation to
    // the parameter value divided by delim. No registered class version (0).
    struct Exposure {
        bool enabled = true;
        float compensation = 0.0f;
        float min = -3.0f;
        float max = 3.0f;
        float delim = 4.0f;

        // "enabled", "compensation", "min", "max", "delim".
        template <class Archive>
        void serialize(Archive& archive, std::uint32_t version);
    };

    bool present = true;
    bool enabled = true;
    CLutFile profile;
    Exposure exposure;

    // "enabled", "profile", "exposure".
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

// Temperature and tint compensation of the source.
struct WhiteBalance {
    RangedValue temperature{0, -100, 100, -0.8f, 0.8f};
    RangedValue tint{0, -100, 100, -0.8f, 0.8f};

    // "temperature", "tint".
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

// Chromatic-aberration reduction.
struct CAReduction {
    bool present = true;
    bool enabled = false;
    float basic_size = 720.0f;
    RangedValue amount{50, 0, 100, 0, 1};
    RangedValue details{50, 0, 100, 0, 6};

    // "enabled", "basic_size", "amount", "details".
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

// The developer: contrast, midtone point and colour settings of the negative.
struct Developer {
    bool present = true;  // saved as "include" by versions 0 and 1
    bool enabled = false;
    RangedValue contrast{0, -100, 100, -1, 1};
    RangedValue midtone_point{0, -50, 50, -0.5f, 0.5f};
    RangedValue color_contrast{100, 0, 100, 0, 1};
    RangedValue color_boost{0, -100, 100, -1, 1};

    // ["include" below version 2], "enabled", "contrast", "midtone_point",
    // "color_contrast", "color_boost".
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

// The input tool: source colour space, camera, white balance, chromatic-
// aberration reduction and developer.
struct Input {
    bool present = true;
    bool enabled = false;
    bool precision_half = true;
    // The input colour-space transform runs only when this is set and the
    // chain does not skip it (see reference_space).
    bool space_active = true;
    StreamSpace space;  // the source colour space
    // The colour-space list's default entry, written by the input context.
    // The chain skips its colour-space transforms when none of the picture
    // tools is enabled and space.id equals reference_space.id. Not saved.
    StreamSpace reference_space;
    Camera camera;
    WhiteBalance wb;
    CAReduction ca_reduction;
    Developer developer;

    // "enabled", "space.type", "space.id", "space.name", "space.expandable",
    // "space.transform_func.is_identity", "space.transform_lut.is_identity",
    // "camera", "ca_reduction", then by version: "wb" (2), "precision_half"
    // (3), "space_active" (4), "developer" (8). The rest of `space` is
    // rebuilt from the colour-space list by its id.
    template <class Archive>
    void save(Archive& archive, std::uint32_t version) const;
    template <class Archive>
    void load(Archive& archive, std::uint32_t version);
};

}  // namespace velotone::states
