/*
 * Puts the print settings before the user and writes them to print_options. The sliders and
 * switches run through three tables that both define and bind them, while the profile list is
 * filled at run time by update_profile_list from a process-wide list. That method leaves a
 * snapshot in entries_, which changed_param later searches to decide whether target white applies.
 * The parameters present depend on the tool mask, so the fetched pointers are tested before use.
 * At render time the tables are written first and the print profile is resolved from the list's
 * value last.
 */
#include "ofx/contexts/film_print_context.h"

#include <algorithm>
#include <tuple>

#include "base/log.h"
#include "document/profile_resolution.h"
#include "film/profile_storage.h"
#include "ofx/contexts/profile_params.h"
#include "states/tool_mask.h"
#include "user/user.h"

namespace velotone::ofx {

namespace {

using enum ProfileRole;

constexpr const char* print_list_name = "printProfileList";
constexpr const char* download_button_name = "printDownloadButton";
constexpr const char* target_white_name = "printIndexISO";
constexpr const char* yellow_name = "slideColorHeadYellow";
constexpr const char* magenta_name = "slideColorHeadMagenta";
constexpr const char* cyan_name = "slideColorHeadCyan";
constexpr const char* gang_name = "colorHeadGang";

// After the print list and its download button.
// clang-format off
const std::tuple print_media_params{
    RangeParam{target_white_name, "Target White", "Target White", custom_only, -2.0, 2.0,
               [](auto& r) -> auto& { return r.print_media.iso_index; }, 0.01},
};
// clang-format on

// clang-format off
const std::tuple print_params{
    RangeParam{"printCorrectionExposure", "Exposure (Ev)", "Apply film positive slide Exposure correction",
               custom_only, -3.0, 3.0, [](auto& r) -> auto& { return r.exposure; }, 0.01},
    SettingParam{"printCorrectionContrast", "Tonal Contrast", "Apply film positive slide Contrast correction",
                 custom_only, 1.0,
                 [](auto& r) -> auto& { return r.tonal_contrast; }},
    SettingParam{"printCorrectionColorDensity", "Color Density", "Apply film positive slide Color Density correction",
                 custom_only, 1.0,
                 [](auto& r) -> auto& { return r.color_density; }},
    SettingParam{"printCorrectionSaturation", "Saturation", "Apply film saturation correction", custom_only, 1.0,
                 [](auto& r) -> auto& { return r.saturation; }},
    SwitchParam{.name = "printCorrectionFilmEmulation",
                .label = "Analogue Range Limiter",
                .role = custom_only,
                .field = [](auto& r) -> auto& { return r.print_film_emulation; },
                .when = ReadAt::current_value,
                .absent = Absent::zero},
    enable_switch("printCorrectionEnabled", ReadAt::current_value, Absent::zero),
};
// clang-format on

// The colour head's switch also switches the toning (see update_state).
// clang-format off
const std::tuple color_head_params{
    SettingParam{yellow_name, "Yellow - Blue", "Apply Yellow Filter", custom_only, 1.0,
                 [](auto& r) -> auto& { return r.color_head.yellow; }},
    SettingParam{magenta_name, "Magenta - Green", "Apply Magenta Filter", custom_only, 1.0,
                 [](auto& r) -> auto& { return r.color_head.magenta; }},
    SettingParam{cyan_name, "Cyan - Red", "Apply Cyan Filter", custom_only, 1.0,
                 [](auto& r) -> auto& { return r.color_head.cyan; }},
    SwitchParam{.name = gang_name,
                .label = "Gang",
                .role = custom_only,
                .field = [](auto& r) -> auto& { return r.color_head.colors_gang; },
                .when = ReadAt::current_value,
                .long_label = "Gang Filters",
                .short_label = "Gang"},
    SettingParam{"colorHeadShadowsHue", "Shadows Tone", "Shadow Tone", custom_only, 1.0,
                 [](auto& r) -> auto& { return r.toning.shadows; }},
    SettingParam{"colorHeadMidtonesHue", "Midtones Tone", "Midtones Tone", custom_only, 1.0,
                 [](auto& r) -> auto& { return r.toning.midtones; }},
    SettingParam{"colorHeadHighlightsHue", "Highlights Tone", "Highlight Tone", custom_only, 1.0,
                 [](auto& r) -> auto& { return r.toning.highlights; }},
    SettingParam{"colorHeadPreserveExposure", "Preserve Exposure", "Preserve Exposure", custom_only, 1.0,
                 [](auto& r) -> auto& { return r.color_head.preserve_exposure; }},
    SettingParam{"colorHeadImpact", "Impact", "CH Impact", custom_only, 1.0,
                 [](auto& r) -> auto& { return r.color_head.blending.opacity; }},
    SwitchParam{.name = "colorHeadEnabled",
                .label = "Enabled",
                .role = custom_only,
                .field = [](auto& r) -> auto& { return r.color_head.enabled; },
                .when = ReadAt::current_value,
                .long_label = "Enable Color Head",
                .short_label = "Enabled",
                .animates = true,
                .absent = Absent::zero,
                .switched_off = true},
};
// clang-format on

bool has_any(uint32_t mask, uint32_t bits) { return (mask & bits) != 0; }

// Lets the gang code write to a filter that may be absent under this tool mask.
void set_if(OFX::DoubleParam* param, double value) {
    if (param) param->setValue(value);
}

}  // namespace

// Fetches and binds the parameters, then fills the print list, which needs the list, button and
// target white pointers set already. Without an effect the list is not touched.
FilmPrintContext::FilmPrintContext(uint32_t tool_mask, uint32_t second_mask,
                                   const std::shared_ptr<platform::User>& user, OFX::ImageEffect* effect)
    : EffectContext(tool_mask, second_mask, user, effect),
      print_list_(fetch_param<OFX::StrChoiceParam>(print_list_name)),
      download_button_(fetch_param<OFX::PushButtonParam>(download_button_name)),
      target_white_(fetch_param<OFX::DoubleParam>(target_white_name)),
      yellow_(fetch_param<OFX::DoubleParam>(yellow_name)),
      magenta_(fetch_param<OFX::DoubleParam>(magenta_name)),
      cyan_(fetch_param<OFX::DoubleParam>(cyan_name)),
      gang_(fetch_param<OFX::BooleanParam>(gang_name)) {
    bind_params<print_media_params>(*this, params_);
    bind_params<print_params>(*this, params_);
    bind_params<color_head_params>(*this, params_);
    if (this->effect()) update_profile_list();
}

// Defines only what the tool mask asks for. The print or film_breath bits bring the print page,
// color_head or film_breath the colour head page; the list, the download button and target white
// also need a print_media bit, tested inside the print page.
void FilmPrintContext::define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) {
    EffectContext::define(desc, context);
    states::Print print = default_state().print_options;
    using namespace tool_bits;
    print.color_head.enabled = print.color_head.enabled || has_any(second_mask(), color_head);
    if (has_any(tool_mask(), tool_bits::print | film_breath)) {
        OFX::PageParamDescriptor* page = define_page_param(desc, "printCorrectionGroup", "Print", "Print Options");
        if (has_any(tool_mask(), print_media)) {
            define_str_choice_param(desc, print_list_name, "Profile", "Choose Print Profile", page, nullptr);
            OFX::PushButtonParamDescriptor* download = desc.definePushButtonParam(download_button_name);
            download->setLabels("Download Profiles", "Download Profiles", "Download Profiles");
            // Hidden until update_profile_list finds that the catalogue added no stock.
            download->setIsSecret(true);
            page->addChild(*download);
            define_params<print_media_params>(desc, page, print);
            // Kept for projects that store it; nothing reads it.
            OFX::IntParamDescriptor* hash = desc.defineIntParam("printProfileHash");
            hash->setLabels("Current Print Hash", "Current Print Hash", "Current Print Hash");
            hash->setDefault(0);
            hash->setAnimates(false);
            hash->setEvaluateOnChange(true);
            hash->setIsSecret(true);
            page->addChild(*hash);
        }
        define_params<print_params>(desc, page, print);
    }
    if (!has_any(tool_mask(), color_head | film_breath)) return;

    OFX::PageParamDescriptor* page = define_page_param(desc, "colorHeadGroup", "Color Head", "YMC Color Head");
    page->setLabels("Color Head", "YMC CH", "Color Head");
    define_params<color_head_params>(desc, page, print);
}

void FilmPrintContext::offer_target_white(const PrintLutEntry& entry) const {
    if (target_white_) target_white_->setEnabled(entry.target_white);
}

// Mirrors the shared print list into the host's choice while keeping the user's value. The value
// is read before the options are reset, looked up again by id as the options are appended, and
// replaced by the first entry if it is gone. With ids a, b, c and the value b, position ends as 1;
// with the value x it stays 3, the size, which means not found, and then becomes 0.
void FilmPrintContext::update_profile_list() {
    if (!print_list_) return;
    const std::shared_ptr<platform::User>& user = get_user();
    // Leaves early, so the options and entries_ of the last rebuild stay in use.
    if (!user) {
        log("Print Film profiles db error: user container is null");
        return;
    }
    const bool added = rebuild_print_lut_list(printLutList(), *user->print_profile_storage());
    // Held by this instance because another one may rebuild the shared list later; lookups then
    // still match the options shown here.
    entries_ = printLutList().snapshot();
    if (download_button_) download_button_->setIsSecret(added);

    const std::string current = print_list_->getValue();
    if (print_list_->getNOptions() > 0) print_list_->resetOptions();
    const PrintLutEntries& entries = *entries_;
    std::size_t position = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        print_list_->appendOption(entries[i].id, entries[i].name);
        if (entries[i].id == current) {
            // Set only once its own option has been appended, so the value names an existing
            // option.
            print_list_->setValue(current);
            position = i;
        }
    }
    // Off first, so that an empty list, which returns on the next line, leaves it greyed out.
    if (target_white_) target_white_->setEnabled(false);
    if (entries.empty()) return;
    print_list_->setDefault(entries.front().id);
    if (position == entries.size()) {
        print_list_->setValue(entries.front().id);
        position = 0;
    }
    offer_target_white(entries[position]);
}

State FilmPrintContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    params_.switch_off(state.print_options);
    // The toning has no switch of its own in the tables, so switch_off has no binding for it and
    // it is turned off by hand.
    state.print_options.toning.enabled = false;
    return state;
}

// Handles the user's edits: ganged filters and the choice of a print profile. The setValue calls
// made here come back from the host as plug-in edits, and the first test drops them; without it
// one filter's change would set off the other two in turn.
State FilmPrintContext::changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) {
    if (args.reason != OFX::eChangeUserEdit) return state;
    const bool ganged = gang_ && gang_->getValue();
    const double t = args.time;
    if (ganged && name == gang_name) {
        // gang_ already holds the new value, so this branch runs when the gang is switched on, and
        // the filters go back to their defaults. Switching it off leaves them where they are.
        const states::ColorHead& defaults = default_state().print_options.color_head;
        set_if(yellow_, defaults.yellow.value);
        set_if(magenta_, defaults.magenta.value);
        set_if(cyan_, defaults.cyan.value);
    } else if (ganged && name == yellow_name && yellow_) {
        // The other two take the moved filter's value at the edit's time: yellow set to 0.3 makes
        // magenta and cyan 0.3.
        const double value = yellow_->getValueAtTime(t);
        set_if(magenta_, value);
        set_if(cyan_, value);
    } else if (ganged && name == magenta_name && magenta_) {
        const double value = magenta_->getValueAtTime(t);
        set_if(yellow_, value);
        set_if(cyan_, value);
    } else if (ganged && name == cyan_name && cyan_) {
        const double value = cyan_->getValueAtTime(t);
        set_if(yellow_, value);
        set_if(magenta_, value);
    } else if (name == print_list_name && print_list_ && entries_) {
        const std::string id = print_list_->getValue();
        log("Print Film profile[%s] is changed", id.c_str());
        // Searched in the snapshot the options came from. An id not found there leaves target
        // white as it is.
        const auto found = std::ranges::find(*entries_, id, &PrintLutEntry::id);
        if (found != entries_->end() && target_white_) {
            offer_target_white(*found);
            // A profile that takes a target white starts from the default, discarding the value
            // set before; for the others the parameter is only greyed out and keeps its value.
            if (found->target_white) target_white_->setValue(default_state().print_options.print_media.iso_index);
        }
    }
    return state;
}

State FilmPrintContext::refresh_profiles(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    update_profile_list();
    return state;
}

// The order matters. The tables fill print_options, the toning then copies the colour head's
// switch just written, and the profile is resolved last, from a state that already holds the
// current settings.
State FilmPrintContext::update_state(State state, const OFX::RenderArguments& args) {
    states::Print& print = state.print_options;
    params_.write(print, args.time);
    print.toning.enabled = print.color_head.enabled;
    // Without a list or a user this step is skipped and the settings written above stand as they
    // are.
    if (print_list_ && get_user()) resolve_print_profile(state, print_list_->getValue(), get_user().get());
    return state;
}

}  // namespace velotone::ofx
