/*
 * Draws random values in [0, 1) for film grain and scan grain, each from its own engine, seeded at
 * its first draw and locked through both outputs of a draw.
 */
#include "stages/grain/grain_engines.h"

#include <random>

#include "stages/random/shared_engine.h"

namespace velotone::grain {

namespace {

using GrainEngine = rng::SharedEngine<std::mt19937>;

float draw(GrainEngine& engine) {
    auto locked = engine.lock();
    return rng::unit_float_from_pair(locked.engine());
}

}  // namespace

float draw_film_grain_value() {
    static GrainEngine engine(rng::system_seed());
    return draw(engine);
}

float draw_scan_grain_value() {
    static GrainEngine engine(rng::system_seed());
    return draw(engine);
}

}  // namespace velotone::grain
