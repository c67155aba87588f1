#pragma once

namespace velotone::ofx {

// The film list's placeholder value while no stock can be offered: it names
// no stock.
inline constexpr char update_profiles_id[] = "update_profiles";

}  // namespace velotone::ofx
