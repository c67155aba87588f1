#pragma once

// The numbers the grain stages derive from the grain record and the frame
// size: generator options, the canvas ratio, the resolution radii, the grain
// texture and the scan grain's size argument.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "gpu/command_encoder.h"
#include "gpu/texture_desc.h"
#include "states/grain.h"
#include "states/state.h"

namespace velotone {

class TextureHolder;

// The generator's option record, shared by film grain and scan grain.
struct FilmGrainOptions {
    int32_t int_a = 1;          // clustered field
    float cluster_size = 0.0f;  // octave growth factor
    float scale = 1.0f;         // finest lattice spacing, 0.5 to 1.4 pixels
    int32_t int_b = 1;          // coloured layers
    float color = 0.5f;         // layer correlation: 1 is grey grain
    float rotation = 0.0f;      // lattice angle, radians
    bool is_8bit = false;       // the grain texture holds 8-bit values
};

namespace grain {

// The three-float slider fields as a ranged value (no kernel range).
states::RangedValue ranged(const states::RangedTriple& triple);

// The record's options: cluster size and rotation as they are; scale
// clamped to [0.5, 1.4] (the upper bound first, so NaN stays NaN; the kernel
// replaces it); colour normalised when `is_colored`, else 1.
FilmGrainOptions derive_options(const states::Grain& grain);

// The canvas with every side that is not a finite positive number replaced
// by its default.
states::CanvasSize checked_canvas(const states::CanvasSize& canvas);

// The canvas ratio of a width x height frame: the larger of canvas width /
// width and canvas height / height (height's when the first is NaN).
float canvas_ratio(const states::CanvasSize& canvas, std::size_t width, std::size_t height);

// max(0, R S / q) K (0.3 n^2 + 0.7 n + 0.05): R the mapped resolution factor,
// S the normalised scale, n the normalised amount, K 1.2 for positive film
// (resolution type 1), else 1.6.
float film_grain_resolution_radius(const states::Grain& grain, float canvas_ratio);

// max(0, R S / q) 1.87 map_param_quadratic(amount).
float scan_grain_resolution_radius(const states::Grain& grain, float canvas_ratio);

// The grain texture of a destination: its description with the frame scaled
// to the canvas (each side truncated, at least one pixel, at most the
// device limit), the working pixel format and device-private memory.
TextureDesc grain_texture_desc(const TextureDesc& destination, const states::CanvasSize& canvas,
                               const CommandEncoder::Size& limit);

// The scan grain's size argument: max(width / 1920, height / 1080) S 2.4.
float scan_grain_size(const states::Grain& grain, std::size_t width, std::size_t height);

// What both grain stages keep of the render State: the State, its canvas
// (checked, taken at construction) and the options derived from it.
struct StageRecord {
    explicit StageRecord(const State& state);
    // Takes the State and derives the options again; the canvas stays.
    void set_state(const State& state);
    // The canvas ratio against `destination`; 1 without one.
    float canvas_ratio(const std::shared_ptr<TextureHolder>& destination) const;

    State state;
    states::CanvasSize canvas;
    FilmGrainOptions options;
};

}  // namespace grain
}  // namespace velotone
