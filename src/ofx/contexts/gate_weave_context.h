#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ofx/contexts/profile_tool_context.h"

namespace velotone::ofx {

template <>
const ProfileTool<states::GateWeave>& profile_tool<states::GateWeave>();
extern template class ProfileToolContext<states::GateWeave>;

// Gate weave, the picture's wander in position and rotation from frame to
// frame: the gate weave profiles of the bundle beside the tool's own
// settings on the page "gateWeave", written to gate_weave for the instance's
// time curves. "Impact" stays in the user's hand over a chosen profile.
// Without its "Auto Zoom" switch the custom weave keeps the source's size
// unzoomed.
class GateWeaveContext : public ProfileToolContext<states::GateWeave> {
public:
    GateWeaveContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                     OFX::ImageEffect* effect);

    State update_state(State state, const OFX::RenderArguments& args) override;

private:
    OFX::BooleanParam* keep_size_ = nullptr;
};

}  // namespace velotone::ofx
