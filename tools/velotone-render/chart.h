#pragma once

#include "host/image.h"

namespace velotone::render {

inline constexpr int kChartWidth = 1280;
inline constexpr int kChartHeight = 720;

// The built-in test chart, in display code values (0..1, as an 8-bit file
// would hold them), four bands from the top: a smooth grey ramp from black
// to white, eleven grey steps, colour patches (red, green, blue, cyan,
// magenta, yellow at 75 % over the same at 100 %) and six skin-like tones
// from light to deep. Alpha is 1.
host::Image make_test_chart(int width = kChartWidth, int height = kChartHeight);

}  // namespace velotone::render
