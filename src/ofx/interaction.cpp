/*
 * Ties a plug-in instance to the host's parameters and clips and keeps two States in step for
 * rendering. Before a render, assemble_state passes the parameter State through the contexts in
 * call order; animate_state then derives the render State from the result and lets the time curves
 * write into it. Parameter changes go the other way: changedParam edits the render State through
 * the contexts and copies it back over the parameter State. The mutex is recursive because
 * changedParam holds it while calling methods that lock it again.
 */
#include "ofx/interaction.h"

#include <optional>

#include "ofx/effect_context.h"
#include "ofx/helper_launches.h"
#include "ofx/identity.h"
#include "ofx/support/exceptions.h"
#include "states/bundle_paths.h"
#include "states/tool_mask.h"

namespace velotone::ofx {

namespace {

constexpr const char* precision_param = "precisionComputation";

bool is_profile_button(const std::string& name) {
    return name == "filmDownloadButton" || name == "printDownloadButton" || name == "cameraDownloadButton" ||
           name == "updateButton";
}

// The clip of that name, or null when the instance has none.
OFX::Clip* find_clip(OFX::ImageEffect& effect, const char* name) {
    // A missing clip is reported by an exception, turned here into the null that
    // getClipPreferences tests for.
    try {
        return effect.fetchClip(name);
    } catch (const OFX::Exception::Suite&) {
        return nullptr;
    }
}

HelperSite helper_site(const std::shared_ptr<platform::User>& user) {
    return HelperSite{plugin_bundle_path(), metal_library_path(), user};
}

// The push buttons whose handling sets several parameters.
bool edits_several(const std::string& name) { return name == "allDisableButton" || is_profile_button(name); }

// The parameter changes the plug-in makes while it handles one push button,
// kept by the host as one step of its undo history, labelled with the
// button's label. A host without edit blocks keeps them as they come.
class EditBlock {
public:
    EditBlock(OFX::ImageEffect& effect, const std::string& button) : effect_(effect) {
        // If fetching the button or opening the block throws, open_ stays false: the edits go
        // ahead without a block and the destructor ends nothing.
        try {
            const OFX::PropertySet& props = effect.fetchPushButtonParam(button)->getPropertySet();
            effect.beginEditBlock(props.propGetString(kOfxPropLabel, 0, button));
            open_ = true;
        } catch (const OFX::Exception::Suite&) {
        }
    }
    ~EditBlock() {
        // An exception leaving a destructor would end the program, so it stops here.
        try {
            if (open_) effect_.endEditBlock();
        } catch (const OFX::Exception::Suite&) {
        }
    }
    // A copy would end the same block a second time.
    EditBlock(const EditBlock&) = delete;
    EditBlock& operator=(const EditBlock&) = delete;

private:
    OFX::ImageEffect& effect_;
    bool open_ = false;
};

}  // namespace

Interaction::Interaction(OfxImageEffectHandle handle, std::shared_ptr<platform::User> user, uint32_t tool_mask,
                         uint32_t second_mask, const std::string& label, const ContextCatalog& catalog)
    : OFX::ImageEffect(handle),
      version_label_(versioned_label(label)),
      tool_mask_(tool_mask),
      second_mask_(second_mask),
      user_(std::move(user)) {
    // The contexts are handed `this` while the constructor is still running, when the clips and
    // precision_ are still null.
    slots_ = make_contexts(catalog, ContextArguments{tool_mask_, second_mask_, user_, this}, instance_order);
    set_presence_from_tool_mask(render_state_, tool_mask_);
    // An absent tool leaves a null entry, so loops over contexts_ test each one before calling it.
    for (const Tool tool : call_order) contexts_.push_back(slots_[std::size_t(tool)]);
    if (paramExists(precision_param)) precision_ = fetchStrChoiceParam(precision_param);
    // Inside a constructor this virtual call runs Interaction's own version, even if a derived
    // class overrides it.
    render_state_ = make_render_state(render_state_, 0.0);
    output_clip_ = find_clip(*this, kOfxImageEffectOutputClipName);
    source_clip_ = find_clip(*this, kOfxImageEffectSimpleSourceClipName);
    render_state_.input.precision_half = precision_half();
    param_state_ = render_state_;
    update_state(OFX::RenderArguments{});
}

Interaction::~Interaction() = default;

// The mutex is released between the two steps; what passes between them is a copy, which another
// thread's assemble_state cannot alter.
void Interaction::update_state(const OFX::RenderArguments& args) { animate_state(assemble_state(args), args.time); }

State Interaction::assemble_state(const OFX::RenderArguments& args) {
    std::lock_guard lock(mutex_);
    for (const auto& context : contexts_) {
        // Each context receives what the one before it returned, so where two write the same field
        // the later in call order wins.
        if (context) param_state_ = context->update_state(param_state_, args);
    }
    return param_state_;
}

State Interaction::animate_state(const State& parameters, double time) {
    std::lock_guard lock(mutex_);
    render_state_ = make_render_state(parameters, time);
    // Each call moves the curves on one step, so a frame should come through here once.
    time_curves_.update(render_state_);
    return render_state_;
}

State Interaction::render_state() const {
    std::lock_guard lock(mutex_);
    return render_state_;
}

std::string Interaction::render_refusal() const {
    std::lock_guard lock(mutex_);
    std::string refusal;
    for (const auto& context : contexts_) {
        const std::string reason = context ? context->render_refusal() : std::string();
        // Reasons are joined by single spaces: "A." and "B." give "A. B.".
        if (!reason.empty()) refusal += (refusal.empty() ? "" : " ") + reason;
    }
    return refusal;
}

bool Interaction::isIdentity(const OFX::IsIdentityArguments&, OFX::Clip*&, double&) { return false; }

void Interaction::changedParam(const OFX::InstanceChangedArgs& args, const std::string& name) {
    std::lock_guard lock(mutex_);
    // Declared after the lock and so destroyed before it: the edit block closes once the contexts
    // have handled the change, with the mutex still held.
    std::optional<EditBlock> block;
    if (edits_several(name)) block.emplace(*this, name);
    const auto each_context = [this](auto&& call) {
        for (const auto& context : contexts_) {
            // The lambdas passed in read render_state_ afresh, so each context builds on the
            // previous one's changes.
            if (context) render_state_ = call(*context);
        }
    };
    if (name == "exportButton") {
        open_lut_generator();
    } else if (name == "allDisableButton") {
        if (args.reason == OFX::eChangeUserEdit) {
            each_context([&](EffectContext& context) { return context.disable(render_state_, args, name); });
        }
    } else if (is_profile_button(name)) {
        // The fetcher has ended by the time this returns, so the contexts refresh from what it
        // left behind.
        open_profile_fetcher();
        each_context([&](EffectContext& context) { return context.refresh_profiles(render_state_, args, name); });
    }
    render_state_.input.precision_half = precision_half();
    render_state_ = make_render_state(render_state_, args.time);
    // Set again because an overriding make_render_state may return a State with another precision.
    render_state_.input.precision_half = precision_half();
    each_context([&](EffectContext& context) { return context.changed_param(render_state_, args, name); });
    // Without this copy the next assemble_state would start from the State before the change.
    param_state_ = render_state_;
}

void Interaction::getClipPreferences(OFX::ClipPreferencesSetter& preferences) {
    // This pass updates the parameter State but leaves the render State as it was.
    preferences.setOutputFrameVarying(changes_with_time(assemble_state(OFX::RenderArguments{})));
    if (source_clip_ && source_clip_->isConnected())
        preferences.setOutputPremultiplication(source_clip_->getPreMultiplication());
}

State Interaction::make_render_state(const State& state, double) { return state; }

void Interaction::note_stock_looks(const std::vector<StockLook>& looks) {
    static constexpr char message_id[] = "velotone.stock";
    std::lock_guard lock(mutex_);
    const StockWarnings::Notices notices = stock_warnings_.update(looks);
    if (!hasPersistentMessages()) {
        for (const std::string& text : notices.first_warnings)
            sendMessage(OFX::Message::eMessageWarning, message_id, text);
        return;
    }
    if (!notices.persistent) return;
    // No value above means the shown message stays; an empty text means there is nothing left to
    // warn of.
    if (notices.persistent->empty()) {
        clearPersistentMessage();
    } else if (!setPersistentMessage(OFX::Message::eMessageWarning, message_id, *notices.persistent)) {
        stock_warnings_.persistent_refused();
    }
}

void Interaction::open_lut_generator() {
    std::lock_guard lock(mutex_);
    // The mutex stays held until the generator ends, so the render State cannot change meanwhile
    // and other threads asking for it wait.
    const std::string message = run_lut_generator(helper_site(user_), render_state_, write_preset);
    if (!message.empty()) send_error(message);
}

void Interaction::open_profile_fetcher() {
    std::lock_guard lock(mutex_);
    const std::string message =
        run_profile_fetcher(helper_site(user_), version_label_, tool_mask_, clear_profile_caches);
    if (!message.empty()) send_error(message);
}

// An instance without the parameter counts as not half.
bool Interaction::precision_half() const { return precision_ && precision_->getValue() == "half"; }

void Interaction::send_error(const std::string& text) const { sendMessage(OFX::Message::eMessageError, text, text); }

}  // namespace velotone::ofx
