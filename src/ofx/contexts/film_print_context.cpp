#include "ofx/contexts/film_print_context.h"

#include <algorithm>

#include "base/log.h"
#include "document/profile_resolution.h"
#include "film/profile_storage.h"
#include "ofx/contexts/setting_params.h"
#include "states/tool_mask.h"
#include "user/user.h"

namespace velotone::ofx {

namespace {

constexpr const char* print_list_name = "printProfileList";
constexpr const char* download_button_name = "printDownloadButton";
constexpr const char* target_white_name = "printIndexISO";
constexpr const char* exposure_name = "printCorrectionExposure";
constexpr const char* contrast_name = "printCorrectionContrast";
constexpr const char* color_density_name = "printCorrectionColorDensity";
constexpr const char* saturation_name = "printCorrectionSaturation";
constexpr const char* range_limiter_name = "printCorrectionFilmEmulation";
constexpr const char* enabled_name = "printCorrectionEnabled";
constexpr const char* yellow_name = "slideColorHeadYellow";
constexpr const char* magenta_name = "slideColorHeadMagenta";
constexpr const char* cyan_name = "slideColorHeadCyan";
constexpr const char* preserve_exposure_name = "colorHeadPreserveExposure";
constexpr const char* color_head_impact_name = "colorHeadImpact";
constexpr const char* color_head_enabled_name = "colorHeadEnabled";
constexpr const char* gang_name = "colorHeadGang";
constexpr const char* shadows_tone_name = "colorHeadShadowsHue";
constexpr const char* midtones_tone_name = "colorHeadMidtonesHue";
constexpr const char* highlights_tone_name = "colorHeadHighlightsHue";

bool has_any(uint32_t mask, uint32_t bits) { return (mask & bits) != 0; }

void set_if(OFX::DoubleParam* param, double value) {
    if (param) param->setValue(value);
}

}  // namespace

FilmPrintContext::FilmPrintContext(uint32_t tool_mask, uint32_t second_mask,
                                   const std::shared_ptr<platform::User>& user, OFX::ImageEffect* effect)
    : EffectContext(tool_mask, second_mask, user, effect),
      print_list_(fetch_param<OFX::StrChoiceParam>(print_list_name)),
      download_button_(fetch_param<OFX::PushButtonParam>(download_button_name)),
      target_white_(fetch_param<OFX::DoubleParam>(target_white_name)),
      exposure_(fetch_param<OFX::DoubleParam>(exposure_name)),
      contrast_(fetch_param<OFX::DoubleParam>(contrast_name)),
      color_density_(fetch_param<OFX::DoubleParam>(color_density_name)),
      saturation_(fetch_param<OFX::DoubleParam>(saturation_name)),
      range_limiter_(fetch_param<OFX::BooleanParam>(range_limiter_name)),
      enabled_(fetch_param<OFX::BooleanParam>(enabled_name)),
      yellow_(fetch_param<OFX::DoubleParam>(yellow_name)),
      magenta_(fetch_param<OFX::DoubleParam>(magenta_name)),
      cyan_(fetch_param<OFX::DoubleParam>(cyan_name)),
      preserve_exposure_(fetch_param<OFX::DoubleParam>(preserve_exposure_name)),
      color_head_impact_(fetch_param<OFX::DoubleParam>(color_head_impact_name)),
      color_head_enabled_(fetch_param<OFX::BooleanParam>(color_head_enabled_name)),
      gang_(fetch_param<OFX::BooleanParam>(gang_name)),
      shadows_tone_(fetch_param<OFX::DoubleParam>(shadows_tone_name)),
      midtones_tone_(fetch_param<OFX::DoubleParam>(midtones_tone_name)),
      highlights_tone_(fetch_param<OFX::DoubleParam>(highlights_tone_name)) {
    if (this->effect()) update_profile_list();
}

void FilmPrintContext::define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) {
    EffectContext::define(desc, context);
    const states::Print& print = default_state().print_options;
    using namespace tool_bits;
    if (has_any(tool_mask(), tool_bits::print | film_breath)) {
        OFX::PageParamDescriptor* page = define_page_param(desc, "printCorrectionGroup", "Print", "Print Options");
        if (has_any(tool_mask(), print_media)) {
            define_str_choice_param(desc, print_list_name, "Profile", "Choose Print Profile", page, nullptr);
            OFX::PushButtonParamDescriptor* download = desc.definePushButtonParam(download_button_name);
            download->setLabels("Download Profiles", "Download Profiles", "Download Profiles");
            download->setIsSecret(true);
            page->addChild(*download);
            define_double_param(desc, target_white_name, "Target White", "Target White", page, nullptr, 0.0, -2.0, 2.0,
                                0.01, true);
            // Kept for projects that store it; nothing reads it.
            OFX::IntParamDescriptor* hash = desc.defineIntParam("printProfileHash");
            hash->setLabels("Current Print Hash", "Current Print Hash", "Current Print Hash");
            hash->setDefault(0);
            hash->setAnimates(false);
            hash->setEvaluateOnChange(true);
            hash->setIsSecret(true);
            page->addChild(*hash);
        }
        define_double_param(desc, exposure_name, "Exposure (Ev)", "Apply film positive slide Exposure correction", page,
                            nullptr, print.exposure, -3.0, 3.0, 0.01, true);
        define_setting_param(desc, contrast_name, "Tonal Contrast", "Apply film positive slide Contrast correction",
                             page, print.tonal_contrast, 1.0);
        define_setting_param(desc, color_density_name, "Color Density",
                             "Apply film positive slide Color Density correction", page, print.color_density, 1.0);
        define_setting_param(desc, saturation_name, "Saturation", "Apply film saturation correction", page,
                             print.saturation, 1.0);
        define_switch_param(desc, range_limiter_name, "Analogue Range Limiter", page, print.print_film_emulation);
        define_switch_param(desc, enabled_name, "Enabled", page, print.enabled);
    }
    if (!has_any(tool_mask(), color_head | film_breath)) return;

    const states::ColorHead& head = print.color_head;
    const states::SplitToning& toning = print.toning;
    OFX::PageParamDescriptor* page = define_page_param(desc, "colorHeadGroup", "Color Head", "YMC Color Head");
    page->setLabels("Color Head", "YMC CH", "Color Head");
    define_setting_param(desc, yellow_name, "Yellow - Blue", "Apply Yellow Filter", page, head.yellow, 1.0);
    define_setting_param(desc, magenta_name, "Magenta - Green", "Apply Magenta Filter", page, head.magenta, 1.0);
    define_setting_param(desc, cyan_name, "Cyan - Red", "Apply Cyan Filter", page, head.cyan, 1.0);
    define_switch_param(desc, gang_name, "Gang", page, head.colors_gang)->setLabels("Gang", "Gang", "Gang Filters");
    define_setting_param(desc, shadows_tone_name, "Shadows Tone", "Shadow Tone", page, toning.shadows, 1.0);
    define_setting_param(desc, midtones_tone_name, "Midtones Tone", "Midtones Tone", page, toning.midtones, 1.0);
    define_setting_param(desc, highlights_tone_name, "Highlights Tone", "Highlight Tone", page, toning.highlights, 1.0);
    define_setting_param(desc, preserve_exposure_name, "Preserve Exposure", "Preserve Exposure", page,
                         head.preserve_exposure, 1.0);
    define_setting_param(desc, color_head_impact_name, "Impact", "CH Impact", page, head.blending.opacity, 1.0);
    OFX::BooleanParamDescriptor* enabled = desc.defineBooleanParam(color_head_enabled_name);
    enabled->setLabels("Enabled", "Enabled", "Enable Color Head");
    enabled->setDefault(head.enabled || has_any(second_mask(), color_head));
    enabled->setEvaluateOnChange(true);
    page->addChild(*enabled);
}

void FilmPrintContext::offer_target_white(const PrintLutEntry& entry) const {
    if (target_white_) target_white_->setEnabled(entry.target_white);
}

void FilmPrintContext::update_profile_list() {
    if (!print_list_) return;
    const std::shared_ptr<platform::User>& user = get_user();
    if (!user) {
        log("Print Film profiles db error: user container is null");
        return;
    }
    const bool added = rebuild_print_lut_list(printLutList(), *user->print_profile_storage());
    entries_ = printLutList().snapshot();
    if (download_button_) download_button_->setIsSecret(added);

    const std::string current = print_list_->getValue();
    if (print_list_->getNOptions() > 0) print_list_->resetOptions();
    const PrintLutEntries& entries = *entries_;
    std::size_t position = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        print_list_->appendOption(entries[i].id, entries[i].name);
        if (entries[i].id == current) {
            print_list_->setValue(current);
            position = i;
        }
    }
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
    if (enabled_) enabled_->setValue(false);
    if (color_head_enabled_) color_head_enabled_->setValue(false);
    state.print_options.enabled = false;
    state.print_options.color_head.enabled = false;
    state.print_options.toning.enabled = false;
    return state;
}

State FilmPrintContext::changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) {
    if (args.reason != OFX::eChangeUserEdit) return state;
    const bool ganged = gang_ && gang_->getValue();
    const double t = args.time;
    if (ganged && name == gang_name) {
        const states::ColorHead& defaults = default_state().print_options.color_head;
        set_if(yellow_, defaults.yellow.value);
        set_if(magenta_, defaults.magenta.value);
        set_if(cyan_, defaults.cyan.value);
    } else if (ganged && name == yellow_name && yellow_) {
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
        const auto found = std::ranges::find(*entries_, id, &PrintLutEntry::id);
        if (found != entries_->end() && target_white_) {
            offer_target_white(*found);
            if (found->target_white) target_white_->setValue(default_state().print_options.print_media.iso_index);
        }
    }
    return state;
}

State FilmPrintContext::refresh_profiles(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    update_profile_list();
    return state;
}

State FilmPrintContext::update_state(State state, const OFX::RenderArguments& args) {
    states::Print& print = state.print_options;
    const double t = args.time;
    if (exposure_) print.exposure = float(exposure_->getValueAtTime(t));
    if (target_white_) print.print_media.iso_index = float(target_white_->getValueAtTime(t));
    if (contrast_) print.tonal_contrast.value = float(contrast_->getValueAtTime(t));
    if (color_density_) print.color_density.value = float(color_density_->getValueAtTime(t));
    if (saturation_) print.saturation.value = float(saturation_->getValueAtTime(t));
    print.print_film_emulation = range_limiter_ && range_limiter_->getValue();
    print.enabled = enabled_ && enabled_->getValue();
    if (preserve_exposure_) print.color_head.preserve_exposure.value = float(preserve_exposure_->getValueAtTime(t));
    if (color_head_impact_) print.color_head.blending.opacity.value = float(color_head_impact_->getValueAtTime(t));
    print.color_head.enabled = print.toning.enabled = color_head_enabled_ && color_head_enabled_->getValue();
    if (gang_) print.color_head.colors_gang = gang_->getValue();
    if (yellow_) print.color_head.yellow.value = float(yellow_->getValueAtTime(t));
    if (magenta_) print.color_head.magenta.value = float(magenta_->getValueAtTime(t));
    if (cyan_) print.color_head.cyan.value = float(cyan_->getValueAtTime(t));
    if (shadows_tone_) print.toning.shadows.value = float(shadows_tone_->getValueAtTime(t));
    if (midtones_tone_) print.toning.midtones.value = float(midtones_tone_->getValueAtTime(t));
    if (highlights_tone_) print.toning.highlights.value = float(highlights_tone_->getValueAtTime(t));
    if (print_list_ && get_user()) resolve_print_profile(state, print_list_->getValue(), get_user().get());
    return state;
}

}  // namespace velotone::ofx
