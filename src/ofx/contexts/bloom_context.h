#pragma once

#include "ofx/contexts/profile_tool_context.h"

namespace velotone::ofx {

// Bloom, the glow spread from the picture's highlights: the bloom profiles
// of the bundle beside the tool's own settings on the page "bloomGroup",
// written to bloom_options. "Amplify" stays in the user's hand over a
// chosen profile.
template <>
const ProfileTool<states::Bloom>& profile_tool<states::Bloom>();
extern template class ProfileToolContext<states::Bloom>;
using BloomContext = ProfileToolContext<states::Bloom>;

}  // namespace velotone::ofx
