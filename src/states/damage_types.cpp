/*
 * Builds the list of built-in damage types once and hands out a reference to it. Dust and hair
 * keep the PatchState defaults apart from name and id, while scratches overrides a few more
 * settings.
 */
#include "states/damage_types.h"

namespace velotone::states {

namespace {

PatchState damage_type(const char* name, const char* id) {
    PatchState state;
    state.name = name;
    state.id = id;
    return state;
}

PatchState scratches() {
    PatchState state = damage_type("Scratches", "scratches");
    state.placement_switches.random_perspective = false;
    state.placement_switches.random_rotation = false;
    state.amount = {2, 0, 128, 0, 128};
    state.size_balance = {25, 0, 100, 0, 1};
    state.scale = {20, 0, 100, 0, 1};
    return state;
}

}  // namespace

// The static list is built on the first call, and the language makes that thread-safe. Callers
// that edit must copy it.
const std::vector<PatchState>& builtin_damage_types() {
    static const std::vector<PatchState> types{damage_type("Dust", "dust"), damage_type("Hair", "hair"), scratches()};
    return types;
}

}  // namespace velotone::states
