#pragma once

namespace velotone::grain {

// A new value in [0, 1) from the film grain's process-wide engine (two
// 32-bit outputs of a Mersenne Twister seeded once from the system random
// device); every render thread draws from it, one draw at a time.
float draw_film_grain_value();
// The same from the scan grain's own engine.
float draw_scan_grain_value();

}  // namespace velotone::grain
