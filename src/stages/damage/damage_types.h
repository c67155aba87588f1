#pragma once

// The three built-in film damage types and their embedded patch pictures.

#include <cstdint>
#include <vector>

#include "states/patch_state.h"

namespace velotone {

// One image set: each element holds one complete PNG file.
using PatchImageSet = std::vector<std::vector<uint8_t>>;

// One built-in damage type.
struct PatchTypeDefinition {
    states::PatchState state;     // the type's default settings
    const PatchImageSet* images;  // its patch pictures; never null, not owned
    std::vector<int32_t> ids;     // selection ids the repository lists it under
};

// Dust, Hair, Scratches, in this order: the order of the damage types in a
// new State and in the film damage tool; their settings are the states'
// built-in damage types. Built on first use, then read-only.
const std::vector<PatchTypeDefinition>& patch_type_definitions();

// The patch pictures of each type, light marks on black (8-bit RGB, equal
// channels), grouped by size. Built from the embedded data on first use.
const PatchImageSet& dust_patch_images();
const PatchImageSet& hair_patch_images();
const PatchImageSet& scratch_patch_images();

}  // namespace velotone
