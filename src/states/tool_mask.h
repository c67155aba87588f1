#pragma once

#include <cstdint>

namespace velotone {

struct State;

// Bits of a plug-in identity's tool mask: a tool exists (its context is made
// and its stage can be built) when its bit is set.
namespace tool_bits {
inline constexpr std::uint32_t input = 0x1;
inline constexpr std::uint32_t camera = 0x2;
inline constexpr std::uint32_t ca_reduction = 0x4;
inline constexpr std::uint32_t film_profile = 0x8;
inline constexpr std::uint32_t film_expand = 0x10;
inline constexpr std::uint32_t print = 0x20;
inline constexpr std::uint32_t print_media = 0x40;
inline constexpr std::uint32_t color_head = 0x80;
inline constexpr std::uint32_t grain = 0x100;
inline constexpr std::uint32_t halation = 0x200;
inline constexpr std::uint32_t bloom = 0x800;
inline constexpr std::uint32_t vignette = 0x1000;
inline constexpr std::uint32_t monitor_colors = 0x2000;
// Film breath; the print tool also exists with this bit.
inline constexpr std::uint32_t film_breath = 0x4000;
inline constexpr std::uint32_t gate_weave = 0x8000;
inline constexpr std::uint32_t output = 0x10000;
inline constexpr std::uint32_t lut_export = 0x20000;
inline constexpr std::uint32_t film_compression = 0x40000;
inline constexpr std::uint32_t developer = 0x80000;
inline constexpr std::uint32_t film_damage = 0x100000;
inline constexpr std::uint32_t overscan = 0x200000;
inline constexpr std::uint32_t blur = 0x40000000;
inline constexpr std::uint32_t color_checker = 0x80000000;
}  // namespace tool_bits

// Sets the presence flags of a new instance's State from its tool mask (the
// export bit sets no flag). With the input bit, input is enabled and the
// camera and chromatic-aberration records follow their bits; without it only
// input.present is cleared. The print, colour head and print media flags are
// set when the print tool exists (any of 0x20, 0x80, 0x4000) and cleared
// otherwise.
void set_presence_from_tool_mask(State& state, std::uint32_t tool_mask);

}  // namespace velotone
