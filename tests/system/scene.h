#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "host/image.h"

namespace velotone::testing {

// A small outdoor portrait in display code values (0..1, a few speculars
// above): a sky gradient with a sun and its glow, a face in skin tones lit
// from the left over a red shirt, a green field falling into deep shadows,
// a window with a hard white frame, and a faint fixed texture so blurs and
// grain have detail to act on. The same for the same size.
host::Image outdoor_portrait(int width, int height);

// A colour look: encoded RGB in 0..1 to encoded RGB in 0..1.
using Rgb = std::array<float, 3>;
using Look = std::function<Rgb(Rgb)>;

// A film negative's look: a gentle S-curve, warm highlights, slightly less
// saturation.
Rgb film_look(Rgb rgb);
// A print paper's look: more contrast, cool shadows.
Rgb print_look(Rgb rgb);

// The encoded image (16-bit RGB PNG) of a square colour table of `level`
// tiles a side (level^2 entries an axis) holding `look`.
std::vector<uint8_t> look_table_png(int level, const Look& look);

}  // namespace velotone::testing
