#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ofx/context_table.h"
#include "ofx/frame_share.h"
#include "ofx/pipeline.h"
#include "ofx/stock_warnings.h"
#include "ofx/support/image_effect.h"
#include "states/state.h"

namespace velotone::platform {
class User;
}

namespace velotone::ofx {

// The part of a plug-in instance that talks to the host's parameters: it
// owns the instance's tool contexts, the State the contexts write before a
// render (the parameter State) and the State the render uses (the render
// State), and answers parameter changes and push buttons. One recursive
// mutex serialises State assembly, parameter changes and the render's copy
// of the render State, which the host may call on different threads.
class Interaction : public OFX::ImageEffect {
public:
    Interaction(OfxImageEffectHandle handle, std::shared_ptr<platform::User> user, uint32_t tool_mask,
                uint32_t second_mask, const std::string& label, const ContextCatalog& catalog);
    ~Interaction() override;

    // Before a render: every context writes its record into the parameter
    // State at the render time (assemble_state), the render State is taken
    // from it and the time curves write their animated values into the
    // render State (animate_state).
    void update_state(const OFX::RenderArguments& args);
    // The contexts' pass; returns a copy of the parameter State.
    State assemble_state(const OFX::RenderArguments& args);
    // The render State of one frame from `parameters` (as assemble_state
    // returned it): the time curves advance one step. Returns a copy of it,
    // taken under the instance mutex.
    State animate_state(const State& parameters, double time);
    // A copy of the render State, taken under the instance mutex.
    State render_state() const;
    // Why the render State cannot make the frame the parameters ask for: the
    // contexts' refusals of the last update_state; empty when it can.
    std::string render_refusal() const;

    // The frame the host's render windows of one frame share.
    FrameShare& frame_share() { return frame_share_; }

    bool isIdentity(const OFX::IsIdentityArguments& args, OFX::Clip*& identityClip, double& identityTime) override;
    void changedParam(const OFX::InstanceChangedArgs& args, const std::string& paramName) override;
    // The output is frame-varying while a tool that changes with time is on
    // (the tools' switches read at time 0: the preferences hold for the
    // whole clip), and premultiplied as the source is.
    void getClipPreferences(OFX::ClipPreferencesSetter& preferences) override;

    // The State a render works from; a copy (the time is not used).
    virtual State make_render_state(const State& state, double time);

    // After a render that mapped through `looks`: warns of each stock that
    // went without its look, once until it loads again, as the instance's
    // persistent warning where the host has persistent messages (cleared
    // when every stock loads), else as a transient warning.
    void note_stock_looks(const std::vector<StockLook>& looks);

    // Push buttons: run the LUT generator on a preset of the render State,
    // or the profile fetcher; each waits for the application to end and
    // reports failures to the user.
    void open_lut_generator();
    void open_profile_fetcher();

    OFX::Clip* output_clip() const { return output_clip_; }
    OFX::Clip* source_clip() const { return source_clip_; }
    const std::string& version_label() const { return version_label_; }
    uint32_t tool_mask() const { return tool_mask_; }
    // The instance's contexts in call order, empty entries for absent tools.
    const std::vector<std::shared_ptr<EffectContext>>& contexts() const { return contexts_; }

private:
    // Whether "precisionComputation" holds "half".
    bool precision_half() const;
    void send_error(const std::string& text) const;

    mutable std::recursive_mutex mutex_;
    OFX::Clip* output_clip_ = nullptr;
    OFX::Clip* source_clip_ = nullptr;
    std::string version_label_;
    uint32_t tool_mask_;
    uint32_t second_mask_;
    State render_state_;
    State param_state_;
    ContextSlots slots_;
    std::vector<std::shared_ptr<EffectContext>> contexts_;
    TimeCurves time_curves_;
    StockWarnings stock_warnings_;
    FrameShare frame_share_;
    std::shared_ptr<platform::User> user_;
    OFX::StrChoiceParam* precision_ = nullptr;
};

}  // namespace velotone::ofx
