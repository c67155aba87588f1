/*
 * Keeps both random engines in one function-local static, built on first use; the member order in
 * PatchEngines decides which is seeded first.
 */
#include "stages/damage/patch_engines.h"

namespace velotone::impl {

namespace {

struct PatchEngines {
    PatchSelectionEngine selection{rng::system_seed()};
    PatchCountEngine count{rng::system_seed()};
};

PatchEngines& engines() {
    static PatchEngines instance;
    return instance;
}

}  // namespace

PatchSelectionEngine& patch_selection_engine() { return engines().selection; }
PatchCountEngine& patch_count_engine() { return engines().count; }

}  // namespace velotone::impl
