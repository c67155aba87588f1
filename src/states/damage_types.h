#pragma once

#include <vector>

#include "states/patch_state.h"

namespace velotone::states {

// The default settings of the built-in damage types, in definition order:
// Dust ("dust"), Hair ("hair"), Scratches ("scratches"). The patch
// repository builds one bundle per entry, and a new film damage record lists
// them in this order.
const std::vector<PatchState>& builtin_damage_types();

}  // namespace velotone::states
