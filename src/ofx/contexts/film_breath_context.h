#pragma once

#include "ofx/contexts/profile_tool_context.h"

namespace velotone::ofx {

// Film breath, the frame-to-frame flicker of exposure, contrast and colour:
// the film breath profiles of the bundle beside the tool's own settings on
// the page "filmBreath", written to film_breath for the instance's time
// curves. "Impact" stays in the user's hand over a chosen profile.
template <>
const ProfileTool<states::FilmBreath>& profile_tool<states::FilmBreath>();
extern template class ProfileToolContext<states::FilmBreath>;
using FilmBreathContext = ProfileToolContext<states::FilmBreath>;

}  // namespace velotone::ofx
