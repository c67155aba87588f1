#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ofx/contexts/profile_tool_context.h"

namespace velotone::ofx {

template <>
const ProfileTool<states::Halation>& profile_tool<states::Halation>();
extern template class ProfileToolContext<states::Halation>;

// Halation, the red glow of film around bright light: the halation profiles
// of the bundle beside the tool's own settings on the page "halationGroup",
// written to halation_options. "Amplify" stays in the user's hand over a
// chosen profile; the two exposure limits are kept in order.
class HalationContext : public ProfileToolContext<states::Halation> {
public:
    // `blue_compensation_hidden`: the identity offers no blue compensation
    // (its tool mask lacks 0x400); the slider is then hidden and not read.
    HalationContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                    OFX::ImageEffect* effect, bool blue_compensation_hidden);

    State changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;

private:
    OFX::DoubleParam* low_ = nullptr;
    OFX::DoubleParam* high_ = nullptr;
};

}  // namespace velotone::ofx
