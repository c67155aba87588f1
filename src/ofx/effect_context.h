#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "ofx/support/image_effect.h"
#include "ofx/support/image_effect_descriptor.h"
#include "ofx/support/types.h"
#include "states/state.h"

namespace velotone::platform {
class User;
}

namespace velotone::ofx {

// The process-wide State of defaults: made once, on first use, by the
// State's default constructor, and kept until the process exits. Safe for
// concurrent first calls.
const State& default_state();

// The base of every tool's parameter context. A context lives on one of two
// sides: the factory holds one per tool without an effect (the describe
// side), which only defines the tool's parameters; every instance holds its
// own, bound to the instance's effect, which fetches its parameters, reacts
// to their changes and writes the tool's record of the State before every
// render. Instance-side contexts are called only under the instance's mutex,
// describe-side ones under the factory's, so contexts hold no locks.
//
// The operations that take a State get a copy and return the State to use
// from then on; the base returns it unchanged. Every context overrides
// define, changed_param and update_state; disable and refresh_profiles where
// its tool has something to switch off or a profile list to reload.
class EffectContext {
public:
    // `effect` is null on the describe side. The context neither owns the
    // effect nor outlives it.
    EffectContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                  OFX::ImageEffect* effect);
    EffectContext(const EffectContext&) = delete;
    EffectContext& operator=(const EffectContext&) = delete;

    // Defines the tool's parameters on the descriptor (describe side).
    virtual void define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context);
    // The "Disable All Tools" button: switches the tool off.
    virtual State disable(State state, const OFX::InstanceChangedArgs& args, const std::string& name);
    // Every parameter change of the instance, the tool's own and others';
    // a context filters by the name.
    virtual State changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name);
    // After the profile fetcher has run: reload the tool's choice lists.
    virtual State refresh_profiles(State state, const OFX::InstanceChangedArgs& args, const std::string& name);
    // Before every render: writes the tool's record from the parameters at
    // the render time.
    virtual State update_state(State state, const OFX::RenderArguments& args);
    // Why the last update_state could not give the render what the
    // parameters ask for (a profile whose catalogue is busy), as the text the
    // failed render reports; empty when it could. The base has no reason.
    virtual std::string render_refusal() const;
    // The State of defaults (see ofx::default_state), from which parameter
    // defaults and ranges are taken.
    virtual const State& default_state() const;
    virtual ~EffectContext();

    const std::shared_ptr<platform::User>& get_user() const { return user_; }

    // The instance's parameter of the tool (see fetch_param), where the
    // tool's parameter table binds its rows.
    template <class Param>
    Param* param(const std::string& name) const {
        return fetch_param<Param>(name);
    }

protected:
    OFX::ImageEffect* effect() const { return effect_; }
    uint32_t tool_mask() const { return tool_mask_; }
    uint32_t second_mask() const { return second_mask_; }

    // The instance's parameter of that name and kind (OFX::DoubleParam,
    // OFX::BooleanParam, ...), or null on the describe side and when the
    // host has no parameter of that name. A parameter of that name but of
    // another kind throws OFX::Exception::TypeRequest.
    template <class Param>
    Param* fetch_param(const std::string& name) const;

private:
    OFX::ImageEffect* effect_;
    uint32_t tool_mask_;
    uint32_t second_mask_;
    std::shared_ptr<platform::User> user_;
};

template <class Param>
Param* EffectContext::fetch_param(const std::string& name) const {
    if (!effect_ || !effect_->paramExists(name)) return nullptr;
    if constexpr (std::is_same_v<Param, OFX::DoubleParam>)
        return effect_->fetchDoubleParam(name);
    else if constexpr (std::is_same_v<Param, OFX::Double2DParam>)
        return effect_->fetchDouble2DParam(name);
    else if constexpr (std::is_same_v<Param, OFX::IntParam>)
        return effect_->fetchIntParam(name);
    else if constexpr (std::is_same_v<Param, OFX::BooleanParam>)
        return effect_->fetchBooleanParam(name);
    else if constexpr (std::is_same_v<Param, OFX::ChoiceParam>)
        return effect_->fetchChoiceParam(name);
    else if constexpr (std::is_same_v<Param, OFX::StrChoiceParam>)
        return effect_->fetchStrChoiceParam(name);
    else if constexpr (std::is_same_v<Param, OFX::StringParam>)
        return effect_->fetchStringParam(name);
    else if constexpr (std::is_same_v<Param, OFX::PushButtonParam>)
        return effect_->fetchPushButtonParam(name);
    else if constexpr (std::is_same_v<Param, OFX::GroupParam>)
        return effect_->fetchGroupParam(name);
    else if constexpr (std::is_same_v<Param, OFX::PageParam>)
        return effect_->fetchPageParam(name);
    else
        static_assert(sizeof(Param) == 0, "not a parameter kind of the Support library");
}

}  // namespace velotone::ofx
