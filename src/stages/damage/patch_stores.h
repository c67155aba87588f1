#pragma once

#include "stages/damage/patch_cache.h"
#include "stages/damage/patch_params_cache.h"
#include "stages/damage/patch_repository.h"

namespace velotone {

// The stores the film damage stage draws on: the damage types' patch
// bundles, the decoded patch textures and the frozen placements. Each is
// process-wide; a chain hands its stage the ones of its resources, and a
// stage made on its own takes them directly.
struct PatchStores {
    const PatchRepository* bundles = &PatchRepository::instance();
    impl::patch_cache* textures = impl::patch_cache::instance().get();
    impl::patch_params_cache* placements = impl::patch_params_cache::instance().get();
};

}  // namespace velotone
