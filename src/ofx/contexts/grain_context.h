#pragma once

#include "ofx/contexts/profile_tool_context.h"

namespace velotone::ofx {

// Film grain: the grain profiles of the bundle beside the tool's own
// settings on the page "grainGroup", written to grain_options. "Amount"
// stays in the user's hand over a chosen profile.
template <>
const ProfileTool<states::Grain>& profile_tool<states::Grain>();
extern template class ProfileToolContext<states::Grain>;
using GrainContext = ProfileToolContext<states::Grain>;

}  // namespace velotone::ofx
