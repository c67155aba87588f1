#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ofx/contexts/catalogue_resolution.h"
#include "ofx/contexts/param_bindings.h"
#include "ofx/effect_context.h"

namespace velotone::processor::video {
class StreamInputPlugin;
}

namespace velotone::ofx {

// The input tool: what the source picture is. It offers the source colour
// spaces of its own colour-space list as the "inputSource" choice, the
// exposure, temperature and tint compensations and the purple defringe, on
// the page "inputGroup", and writes the State's input record (and whether
// film compression may run) before every render.
//
// For a camera source it also keeps a camera selection (vendor, model,
// profile) from the user's camera catalogue: the chosen ids live in three
// hidden string parameters, saved with the project; the vendor, model and
// profile choices ("inputVendor", "inputModel", "inputFormat") and the
// download button are only a view of them, rebuilt from the catalogue. This
// context does not define those four; where a host or identity has them it
// drives them, and it works without them. The chosen profile is looked up in
// the catalogue when the selection or the catalogue changes and kept for the
// renders in between.
class InputContext : public EffectContext {
public:
    InputContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                 OFX::ImageEffect* effect);
    ~InputContext() override;

    void define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override;
    // The defringe off, switch and State; the rest of the tool stays on.
    State disable(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
    // A user's new source or camera selection rebuilds the selection's view
    // and the stored ids; it writes nothing into the State.
    State changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
    // After the profile fetcher: the camera selection from the catalogue.
    State refresh_profiles(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
    State update_state(State state, const OFX::RenderArguments& args) override;
    // While the chosen profile's catalogue is busy and nothing of it is kept.
    std::string render_refusal() const override { return camera_profile_.refusal(); }

private:
    const StreamSpace& chosen_source() const;
    void update_camera_selectors();
    // The stored profile id looked up for the renders to come.
    void resolve_selected_profile();

    ParamBindings<states::Input> params_;
    OFX::StrChoiceParam* source_;
    OFX::ChoiceParam* vendor_choice_;
    OFX::ChoiceParam* model_choice_;
    OFX::ChoiceParam* profile_choice_;
    OFX::PushButtonParam* download_button_;
    OFX::StringParam* vendor_id_;
    OFX::StringParam* model_id_;
    OFX::StringParam* profile_id_;
    OFX::DoubleParam* exposure_;
    std::shared_ptr<processor::video::StreamInputPlugin> sources_;
    CatalogueResolution camera_profile_{camera_profiles};
};

}  // namespace velotone::ofx
