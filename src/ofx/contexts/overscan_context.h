#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ofx/contexts/param_bindings.h"
#include "ofx/effect_context.h"

namespace velotone::ofx {

// Overscan: the picture inside a scanned film gate with its edge shape,
// perforations, scanner exposure, gate scale and defocus, lens zoom and
// offset, on vertical or horizontal film; on the page "overscanName",
// written to overscan. The gate list comes from the gate repository, the
// shape list from the chosen gate's edge variants.
class OverscanContext : public EffectContext {
public:
    OverscanContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                    OFX::ImageEffect* effect);

    void define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override;
    State disable(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
    // The user's choice of gate or shape reaches the State at once; switching
    // the tool off releases the gate textures.
    State changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
    State update_state(State state, const OFX::RenderArguments& args) override;

    // Every gate of the repository, in table order, the default gate as the
    // default (and as value when there is none).
    void update_gate_list();
    // The edge variants of gate `gate_id`, the first as default; the current
    // shape stays selected when the gate has it, else the first is. No
    // options for a gate the repository does not know.
    void update_gate_shape_list(const std::string& gate_id);

private:
    ParamBindings<states::Overscan> params_;
    OFX::BooleanParam* enabled_;
    OFX::StrChoiceParam* gate_list_;
    OFX::StrChoiceParam* gate_shape_list_ = nullptr;
};

}  // namespace velotone::ofx
