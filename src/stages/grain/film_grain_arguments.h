#pragma once

// The arguments of the film grain kernels, for the host stage and the
// kernels alike: the generator that draws a frame's grain field and the
// resampler that lays it over the picture.

#include <cstdint>

#include "gpu/kernel_arguments.h"

namespace velotone::args::film_grain {

namespace generator {

inline constexpr const char* kernel = "kernel_film_grain_generator";
inline constexpr const char* kernel_8bit = "kernel_film_grain_generator_8bit";
// The grain texture (written): the stage's destination. The source the
// image base binds at 0 is neither read nor declared.
inline constexpr TextureSlot grain = args::destination;
// 0: the finest octave alone.
inline constexpr ValueSlot<int32_t> clustered{2};
// The octave growth factor, 1.2 to 4.
inline constexpr ValueSlot<float> cluster_size{3};
// The finest lattice spacing in pixels.
inline constexpr ValueSlot<float> scale{4};
// 0: the same grain in every layer.
inline constexpr ValueSlot<int32_t> coloured{5};
// The colour amount: 0 the same grain in every layer, 1 three independent
// layers.
inline constexpr ValueSlot<float> color{6};
// The lattice angle, radians.
inline constexpr ValueSlot<float> rotation{7};
// A new value in [0, 1) every run: the frame's seed.
inline constexpr ValueSlot<float> random{8};

}  // namespace generator

namespace resampler {

inline constexpr const char* kernel = "kernel_film_grain_resampler";
inline constexpr const char* kernel_8bit = "kernel_film_grain_resampler_8bit";
// The picture, read at the source and written at the destination (the stage
// binds one texture at both).
using args::destination;
using args::source;
// The generator's grain texture; without one the picture is copied.
inline constexpr TextureSlot grain{2};
// The mapped Size, 1 to 2.5.
inline constexpr ValueSlot<float> scale{3};
// The quadratic amount and tonal amounts.
inline constexpr ValueSlot<float> amount{4};
inline constexpr ValueSlot<float> shadows{5};
inline constexpr ValueSlot<float> midtones{6};
inline constexpr ValueSlot<float> highlights{7};
// The picture mask (red channel, 1 inside the picture); without one the
// weight is 1.
inline constexpr TextureSlot mask{8};

}  // namespace resampler

}  // namespace velotone::args::film_grain
