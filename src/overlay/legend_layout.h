#pragma once

// Where the false-colour legend's pictures draw, shared by their generator
// and the tables that embed them. Both pictures are picture_width x
// picture_height and transparent (every channel 0) outside their box, so
// only the box is drawn and embedded; x counts from the left, y from the
// top, both inclusive.

namespace velotone::overlay::legend {

inline constexpr int picture_width = 3840;
inline constexpr int picture_height = 2160;

struct Box {
    int left, top, right, bottom;
    constexpr int width() const { return right - left + 1; }
    constexpr int height() const { return bottom - top + 1; }
};

// The gradient picture: the grey strip, 255 at its top row falling
// linearly to 0 at its bottom row.
inline constexpr Box strip{163, 151, 222, 2008};
// The scale picture: the translucent panel with the ticks and labels,
// beside the strip.
inline constexpr Box panel{0, 105, 162, 2054};

}  // namespace velotone::overlay::legend
