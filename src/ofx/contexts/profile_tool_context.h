#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ofx/contexts/mask_view_switch.h"
#include "ofx/contexts/profile_params.h"
#include "ofx/contexts/profile_selection.h"
#include "ofx/effect_context.h"

namespace velotone::ofx {

template <class Record>
class ProfileToolContext;

// A tool page's name, its three labels and its hint.
struct PageText {
    const char* name;
    const char* label;
    const char* short_label;
    const char* long_label;
    const char* hint;
};

// What sets one tool with profile presets apart from another: its record in
// the State, its page, its profile selector, its switches and its table of
// parameters (see profile_params.h).
template <class Record>
struct ProfileTool {
    Record State::*record;
    PageText page;
    const char* selector_name;
    const char* selector_hint;
    const char* enabled_name;
    // The tool's bit of the second tool mask, which switches it on by default.
    uint32_t tool_bit;
    // When the enable switch is read for a render.
    ReadAt enabled_read;
    // The tool's mask view switch, greyed out while the tool is off; none
    // when null.
    const char* mask_mode_name;
    ProfileLogTexts log_texts;
    // The table's definition and binding, for example
    // define_params<grain_params, states::Grain>.
    void (*define_params)(OFX::ParamSetDescriptor&, OFX::PageParamDescriptor*, const Record&, const char* hidden);
    void (*bind_params)(const ProfileToolContext<Record>&, ProfileSelection<Record>&, const char* hidden);
    // Whether a render keeps the record's mask view as it stands when the
    // host has no mask view switch (else it is cleared).
    bool mask_mode_kept_when_absent = false;
    // The tool changes the picture from frame to frame (a random pattern or
    // motion), so its switch decides whether the output is frame-varying.
    bool changes_with_time = false;
};

// Each tool's description, defined beside its table.
template <class Record>
const ProfileTool<Record>& profile_tool();

// A tool with profile presets: the profiles of the bundle beside the tool's
// own settings on its page, written to its record; the strength parameters
// stay in the user's hand over a chosen profile.
template <class Record>
class ProfileToolContext : public EffectContext {
public:
    // `hidden_param`: a parameter of the table the identity does not offer;
    // it is defined secret and not read.
    ProfileToolContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                       OFX::ImageEffect* effect, const char* hidden_param = nullptr)
        : EffectContext(tool_mask, second_mask, user, effect),
          hidden_param_(hidden_param),
          selection_(tool().log_texts) {
        tool().bind_params(*this, selection_, hidden_param_);
        enabled_ = fetch_param<OFX::BooleanParam>(tool().enabled_name);
        if (tool().mask_mode_name) mask_mode_ = fetch_param<OFX::BooleanParam>(tool().mask_mode_name);
        if (mask_mode_ && enabled_) mask_mode_->setEnabled(enabled_->getValue());
        selection_.set_selector(fetch_param<OFX::StrChoiceParam>(tool().selector_name));
        selection_.update_selectors();
        selection_.update_custom_visibility();
    }

    void define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override {
        const Record& defaults = default_state().*tool().record;
        const PageText& text = tool().page;
        OFX::PageParamDescriptor* page = desc.definePageParam(text.name);
        page->setLabels(text.label, text.short_label, text.long_label);
        page->setHint(text.hint);
        EffectContext::define(desc, context);

        define_str_choice_param(desc, tool().selector_name, "Profile", tool().selector_hint, page, nullptr);
        tool().define_params(desc, page, defaults, hidden_param_);
        if constexpr (requires { defaults.mask_view.mode; }) {
            if (tool().mask_mode_name)
                define_switch_param(desc, tool().mask_mode_name, "Mask Mode", page, defaults.mask_view.mode);
        }
        const OFX::BooleanParamDescriptor* enabled = define_switch_param(
            desc, tool().enabled_name, "Enabled", page, defaults.enabled || (second_mask() & tool().tool_bit) != 0);
        if (tool().changes_with_time) desc.addClipPreferencesSlaveParam(*enabled);
    }

    State disable(State state, const OFX::InstanceChangedArgs&, const std::string&) override {
        if (enabled_) enabled_->setValue(false);
        (state.*tool().record).enabled = false;
        return state;
    }

    State changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override {
        if (mask_mode_ && name == tool().enabled_name)
            (state.*tool().record).enabled = follow_enable_switch(enabled_, *mask_mode_, args.time);
        if (args.reason == OFX::eChangeUserEdit) selection_.changed(name);
        return state;
    }

    State update_state(State state, const OFX::RenderArguments& args) override {
        Record& record = state.*tool().record;
        selection_.write(record, args.time);
        if constexpr (requires { record.mask_view.mode; }) {
            if (mask_mode_)
                record.mask_view.mode = mask_mode_->getValueAtTime(args.time);
            else if (tool().mask_mode_name && !tool().mask_mode_kept_when_absent)
                record.mask_view.mode = false;
        }
        record.enabled = enabled_ && (tool().enabled_read == ReadAt::render_time ? enabled_->getValueAtTime(args.time)
                                                                                 : enabled_->getValue());
        return state;
    }

protected:
    static const ProfileTool<Record>& tool() { return profile_tool<Record>(); }
    const ProfileSelection<Record>& selection() const { return selection_; }

private:
    const char* hidden_param_;
    ProfileSelection<Record> selection_;
    OFX::BooleanParam* enabled_ = nullptr;
    OFX::BooleanParam* mask_mode_ = nullptr;
};

}  // namespace velotone::ofx
