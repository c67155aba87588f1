#pragma once

// The arguments of the film print kernels, for the host stages and the
// kernels alike: the print table's rendering and its application.

#include <cstdint>

#include "gpu/kernel_arguments.h"

namespace velotone::args::film_print {

// The print table rendered from an identity table.
namespace lut {
inline constexpr const char* kernel = "kernel_film_print_lut";
inline constexpr TextureSlot identity{0};
// Written.
inline constexpr TextureSlot table{1};
// Ev.
inline constexpr ValueSlot<float> exposure{2};
// Nonzero with the analogue range limiter.
inline constexpr ValueSlot<uint32_t> film_emulation{3};
// -0.5 to 0.5.
inline constexpr ValueSlot<float> contrast{4};
inline constexpr ValueSlot<float> print_density{5};
// -1 to 1.
inline constexpr ValueSlot<float> color_density{6};
// One curve family.
inline constexpr ValueSlot<int32_t> print_model{7};
}  // namespace lut

// The picture through the print table.
namespace print {
inline constexpr const char* kernel = "kernel_film_print";
using args::destination;
using args::source;
inline constexpr TextureSlot table{2};
// 0 to 1.
inline constexpr ValueSlot<float> strength{3};
}  // namespace print

}  // namespace velotone::args::film_print
