#pragma once

// The one level convention of the two monitoring tools, false colours and
// clipping indication. Both read the picture between the monitoring
// colour-space transforms, in the chain's working encoding (the 2.2 power
// of display light on Rec.709 primaries, carried unclamped;
// resources/colour_tables/colour_spaces.h), where a source in any of the
// shipped colour spaces has its black at 0 and its white at 1: a
// display-referred source (Rec.709, Rec.2020, Apple Gamma 2.0) as its own
// full-range values, as hosts hand float pictures over, 1 the display's
// white; a scene-referred one (ACEScct, Cineon, the intermediate log)
// through its view curve, which takes the darkest code the view shows
// (the bottom of ACEScct's 13 stops, Cineon's reference black) to 0 and its
// top to 1 (the intermediate's brightest code to 0.997). Levels below 0
// are below black; levels above 1, highlights the chain keeps (ACEScct
// codes above the view's top among them), are brighter than white.

namespace velotone::monitor {

// 0 and 100 IRE.
inline constexpr double black_level = 0.0;
inline constexpr double white_level = 1.0;

}  // namespace velotone::monitor
