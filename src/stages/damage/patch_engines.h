#pragma once

#include <random>

#include "stages/random/shared_engine.h"

namespace velotone::impl {

// The two normal distributions of the placements, which keep a value from
// one draw to the next and so share the selection engine's lock.
struct PatchPlacementDistributions {
    rng::PolarNormal displacement{-0.2f, 0.2f};  // corner displacements
    rng::PolarNormal rotation{0.0f, 1.0f};
};

using PatchSelectionEngine = rng::SharedEngine<std::mt19937_64, PatchPlacementDistributions>;
using PatchCountEngine = rng::SharedEngine<std::mt19937_64>;

// Every draw of the patch selection and placement: 64-bit Mersenne Twister
// seeded once from the system random device.
PatchSelectionEngine& patch_selection_engine();
// The per-frame patch count jitter, seeded right after the selection engine.
PatchCountEngine& patch_count_engine();

}  // namespace velotone::impl
