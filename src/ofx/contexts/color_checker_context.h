#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ofx/contexts/param_bindings.h"
#include "ofx/effect_context.h"

namespace velotone::ofx {

// The colour checker tool: which of the three reference charts, and whether
// the chart generator is on, on the page "cc_Group". Writes the State's
// colour-checker record (which is never saved); "Disable All Tools" leaves
// it alone.
class ColorCheckerContext : public EffectContext {
public:
    ColorCheckerContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                        OFX::ImageEffect* effect);

    void define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override;
    // The chart at the render time (the first chart without the choice or
    // for an index beyond the charts), the switch by its current value.
    State update_state(State state, const OFX::RenderArguments& args) override;

private:
    ParamBindings<states::ColorChecker> params_;
};

}  // namespace velotone::ofx
