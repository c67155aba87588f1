#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ofx/contexts/param_bindings.h"
#include "ofx/effect_context.h"

namespace velotone::ofx {

// The output tool: how strongly the whole film treatment is laid over the
// unprocessed source ("outputImpact" on the page "outputGroup", written to
// output.opacity). It has no switch of its own, so "Disable All Tools"
// leaves it alone.
class OutputContext : public EffectContext {
public:
    OutputContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                  OFX::ImageEffect* effect);

    void define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override;
    // The impact at the render time; full impact (the range's top) where
    // the host has no such parameter.
    State update_state(State state, const OFX::RenderArguments& args) override;

private:
    ParamBindings<states::Output> params_;
};

}  // namespace velotone::ofx
