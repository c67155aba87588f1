/*
 * Gathers references to the process-wide stores and forwards release requests to them. The release
 * methods can be const because they change the stores, not the references held here.
 */
#include "processor/chain_resources.h"

namespace velotone::processor {

ChainResources::ChainResources()
    : camera_profiles_(impl::camera_profile_cache::instance()),
      film_profiles_(impl::film_profile_cache::instance()),
      print_tables_(impl::PrintTableCache::instance()),
      stream_tables_(StreamLutCache::instance()),
      gate_scans_(*impl::gates_cache::instance()),
      gate_formats_(GateRepository::instance()) {}

ChainResources& ChainResources::process_wide() {
    // Made on the first call, which also fetches each store's instance; the language makes this
    // thread-safe.
    static ChainResources resources;
    return resources;
}

void ChainResources::forget_profiles() const {
    camera_profiles_.clear();
    film_profiles_.clear();
}

void ChainResources::release_gate_scans() const { gate_scans_.reset(); }

void ChainResources::release_patch_textures() const { patches_.textures->clear(); }

}  // namespace velotone::processor
