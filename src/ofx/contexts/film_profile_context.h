#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ofx/contexts/catalogue_resolution.h"
#include "ofx/contexts/param_bindings.h"
#include "ofx/effect_context.h"

namespace velotone::ofx {

// The film (negative) stock: the film profiles of the user's film catalogue
// and a push/pull correction on the page "profilesGroup", written to film;
// with the developer bit also the developer preparation on
// "developerGroup", written to input.developer. The chosen stock is looked
// up in the catalogue when the choice or the catalogue changes and kept for
// the renders in between.
class FilmProfileContext : public EffectContext {
public:
    FilmProfileContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                       OFX::ImageEffect* effect);

    void define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override;
    // The film tool and the developer off.
    State disable(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
    State changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
    // The film list rebuilt from the catalogue (after the profile fetcher ran).
    State refresh_profiles(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
    State update_state(State state, const OFX::RenderArguments& args) override;
    // While the chosen profile's catalogue is busy and nothing of it is kept.
    std::string render_refusal() const override { return film_profile_.refusal(); }

    // The film list from the film catalogue: one option per listed stock
    // that the catalogue can give, or while it gives none the disabled
    // "Update Profiles" placeholder with the download button shown, whose
    // hint says why when the catalogue is not simply empty (locked by
    // another program, unreadable, or rows that do not decode).
    void update_profile_list();

private:
    // The chosen stock looked up for the renders to come.
    void resolve_selected_profile();

    OFX::PushButtonParam* download_button_;
    OFX::StrChoiceParam* film_list_;
    ParamBindings<State> params_;
    // The catalogue's default stock, once it has been found.
    std::string default_film_id_;
    CatalogueResolution film_profile_{film_profiles};
};

}  // namespace velotone::ofx
