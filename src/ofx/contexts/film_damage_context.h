#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "ofx/contexts/param_bindings.h"
#include "ofx/contexts/profile_selector.h"
#include "ofx/effect_context.h"

namespace velotone::ofx {

// Film damage: dust, hair and scratches over the picture. The damage
// profiles of the bundle beside the tool's own settings: the profile, total
// amount and switches on the page "filmDamageGroup", the global period,
// opacity and chromaticity and five settings per damage type on
// "filmDamageGroup / Custom", written to film_damage for the instance's time
// curves and the film damage stage.
class FilmDamageContext : public EffectContext {
public:
    // The five parameters of one damage type.
    struct DamageTypeParams {
        OFX::IntParam* amount = nullptr;
        OFX::DoubleParam* scale = nullptr;
        OFX::DoubleParam* negative_balance = nullptr;
        OFX::DoubleParam* size_balance = nullptr;
        OFX::BooleanParam* enabled = nullptr;
    };

    FilmDamageContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                      OFX::ImageEffect* effect);

    void define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override;
    // The tool and its amount jitter off.
    State disable(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
    State changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
    State update_state(State state, const OFX::RenderArguments& args) override;

private:
    void update_selectors();
    void apply_profile() const;
    void write_custom_damage_types(states::FilmDamage& damage, double time) const;

    // The total amount, global opacity and chromaticity and the switches.
    ParamBindings<states::FilmDamage> globals_;
    OFX::IntParam* period_ = nullptr;
    OFX::BooleanParam* enabled_ = nullptr;
    ProfileSelector selector_;
    // By the damage type's name ("Dust").
    std::map<std::string, DamageTypeParams> damage_types_;
};

}  // namespace velotone::ofx
