#pragma once

// The zone scale of the false colours, shared by the zone kernel and the
// legend's generator: which signal level is which IRE value, and where the
// sixteen zones begin.

#include <array>

#include "overlay/monitor_levels.h"

namespace velotone::false_color {

// IRE on the monitors' scale: 0 at black, 100 at white.
constexpr double level_of_ire(double ire) {
    return monitor::black_level + ire / 100.0 * (monitor::white_level - monitor::black_level);
}
constexpr double ire_of_level(double level) {
    return (level - monitor::black_level) / (monitor::white_level - monitor::black_level) * 100.0;
}

inline constexpr int zone_count = 16;

// The lowest IRE value of zones 2 to 16 (each zone holds its lower bound);
// zone 1 lies below the first.
inline constexpr std::array<double, zone_count - 1> zone_floors{0,  4,  10, 18, 28, 38,  45, 52,
                                                                60, 70, 80, 90, 95, 100, 105};

// The same bounds as signal levels, rounded to the 32-bit float a pixel is
// compared with: a level at or above entry i is in zone i + 2 or higher.
inline constexpr std::array<float, zone_count - 1> zone_floor_levels = [] {
    std::array<float, zone_count - 1> levels{};
    for (std::size_t i = 0; i < levels.size(); ++i) levels[i] = float(level_of_ire(zone_floors[i]));
    return levels;
}();

// The levels of the legend strip's bottom and top rows, between which its
// rows run linearly: -7.3 to 109.5 IRE, the span of 10-bit video codes 0 to
// 1023 with black at 64 and white at 940, so that the strip shows every
// zone, the below-black one and the top one each some rows tall.
inline constexpr double strip_bottom_level = level_of_ire(-64.0 / 876.0 * 100.0);
inline constexpr double strip_top_level = level_of_ire(959.0 / 876.0 * 100.0);
// The strip's 8-bit byte b (0 at its bottom row, 255 at its top) reads as
// strip_level_offset + strip_level_gain b.
inline constexpr float strip_level_offset = float(strip_bottom_level);
inline constexpr float strip_level_gain = float((strip_top_level - strip_bottom_level) / 255.0);

}  // namespace velotone::false_color
