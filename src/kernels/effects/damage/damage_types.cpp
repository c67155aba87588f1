/*
 * Describes the three built-in kinds of film damage, each with a default state, an image set and a
 * pair of numbers. The table stores the addresses of the image sets, so asking for the table
 * unpacks the images as well. Table and images are function-local statics, built on first use and
 * kept from then on.
 */
#include "kernels/effects/damage/damage_types.h"

#include "resources/patch_image_packs.h"

namespace velotone {
namespace {

// The embedded packs, in the order the build lists them.
enum Pack : std::size_t { dust_pack = 0, hair_pack = 1, scratch_pack = 2 };

const PatchImageSet& image_set(Pack pack) {
    // The first call for any one pack unpacks all three. The entries must stand in the order of
    // the Pack values, which index them.
    static const PatchImageSet sets[] = {
        resources::unpack_records(resources::patch_image_packs()[dust_pack]),
        resources::unpack_records(resources::patch_image_packs()[hair_pack]),
        resources::unpack_records(resources::patch_image_packs()[scratch_pack]),
    };
    return sets[pack];
}

states::PatchState dust_state() {
    states::PatchState state;
    state.name = "Dust";
    state.id = "dust";
    return state;
}

states::PatchState hair_state() {
    states::PatchState state;
    state.name = "Hair";
    state.id = "hair";
    return state;
}

// Scratches run straight down the film: fewer of them, smaller, neither
// rotated nor tilted.
states::PatchState scratch_state() {
    states::PatchState state;
    state.name = "Scratches";
    state.id = "scratches";
    state.placement_switches.random_perspective = false;
    state.placement_switches.random_rotation = false;
    state.amount.value = 2.0f;
    state.size_balance.value = 25.0f;
    state.scale = {20.0f, 0.0f, 100.0f, 0.0f, 1.0f};
    return state;
}

}  // namespace

const PatchImageSet& dust_patch_images() { return image_set(dust_pack); }
const PatchImageSet& hair_patch_images() { return image_set(hair_pack); }
const PatchImageSet& scratch_patch_images() { return image_set(scratch_pack); }

const std::vector<PatchTypeDefinition>& patch_type_definitions() {
    // The stored pointers lead into the static array of image_set, which is finished before this
    // table and therefore outlives it.
    static const std::vector<PatchTypeDefinition> definitions{
        {dust_state(), &dust_patch_images(), {0, 1}},
        {hair_state(), &hair_patch_images(), {0, 1}},
        {scratch_state(), &scratch_patch_images(), {0, 1}},
    };
    return definitions;
}

}  // namespace velotone
