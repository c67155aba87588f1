#pragma once

#include "clut/stream_transform.h"
#include "stages/color/print_table_cache.h"
#include "stages/color/profile_cache.h"
#include "stages/damage/patch_stores.h"
#include "stages/overscan/gate_repository.h"
#include "stages/overscan/gates_cache.h"

namespace velotone::processor {

// The stores the chains' stages draw on: the camera and film profiles read
// from their files, the rendered print tables, the colour-space tables, the
// gate formats and their fitted scans, and the damage patches. Each store
// is process-wide (every instance and render shares it); this object is
// the way to them. A chain is made with it and hands every stage the store
// it needs; the parameter pages and the pipeline release them through it.
class ChainResources {
public:
    // The stores of the process.
    static ChainResources& process_wide();

    impl::camera_profile_cache& camera_profiles() const { return camera_profiles_; }
    impl::film_profile_cache& film_profiles() const { return film_profiles_; }
    impl::PrintTableCache& print_tables() const { return print_tables_; }
    StreamLutCache& stream_tables() const { return stream_tables_; }
    impl::gates_cache& gate_scans() const { return gate_scans_; }
    const GateRepository& gate_formats() const { return gate_formats_; }
    const PatchStores& patches() const { return patches_; }

    // Forgets every camera and film profile read, so that the next frame
    // reads the files again (the catalogues changed).
    void forget_profiles() const;
    // Lets go of the fitted gate scans (the overscan was switched off).
    void release_gate_scans() const;
    // Lets go of the decoded patch textures (film damage was switched off).
    void release_patch_textures() const;

private:
    ChainResources();

    impl::camera_profile_cache& camera_profiles_;
    impl::film_profile_cache& film_profiles_;
    impl::PrintTableCache& print_tables_;
    StreamLutCache& stream_tables_;
    impl::gates_cache& gate_scans_;
    const GateRepository& gate_formats_;
    PatchStores patches_;
};

}  // namespace velotone::processor
