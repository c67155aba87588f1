#pragma once

#include <array>
#include <cstdint>

namespace velotone {

// Options of the export tool's LUT size choice, with the export record's
// `options.resolution` value of each, in the same order.
inline constexpr std::array<const char*, 2> lut_size_choice_options = {"Small (17x17x17)", "Normal (33x33x33)"};
inline constexpr std::array<std::int32_t, 2> lut_size_choice_resolutions = {0, 1};

// Options of the colour checker's chart choice; option n names chart n of the
// chart list (the 140-, 96- and 24-patch charts).
inline constexpr std::array<const char*, 3> chart_choice_options = {"SG140, R0 (Ferro Lab)", "SG96, R0 (Ferro Lab)",
                                                                    "CC24 Passport"};

}  // namespace velotone
