/*
 * Fills the film list from the user's catalogue, keeps the chosen stock resolved and writes stock
 * and sliders into the render state. define lays out the parameters; the constructor fetches and
 * binds them by the same names and, on a live effect, fills the list before it resolves the
 * selection, since the resolution reads the list's value. A refresh repeats these two steps in the
 * same order, and an edit of the choice repeats the second. update_state then applies the stock
 * and writes the parameters after it.
 */
#include "ofx/contexts/film_profile_context.h"

#include <optional>
#include <tuple>

#include "base/log.h"
#include "film/profile_storage.h"
#include "ofx/contexts/film_list_placeholder.h"
#include "ofx/contexts/profile_params.h"
#include "sql/error.h"
#include "states/tool_mask.h"
#include "user/user.h"

namespace velotone::ofx {

namespace {

constexpr const char* download_button_name = "filmDownloadButton";
constexpr const char* film_list_name = "profileList";

// The stock the film list offers first when the catalogue has it.
constexpr const char* default_film_profile_id = "kodak-vision3-250d";
// The developer sliders step by the single-precision 0.1.
constexpr double developer_step = double(0.1f);

using enum ProfileRole;

// After the film list and its download button.
// clang-format off
const std::tuple film_params{
    RangeParam{"indexISO", "Push/Pull (Ev)", "Apply Film Pull/Push Correction", custom_only, -2.0, 2.0,
               [](auto& s) -> auto& { return s.film.iso_index; }, 0.01},
    enable_switch("profileEnabled", ReadAt::render_time, Absent::keep, [](auto& s) -> auto& { return s.film.enabled; }),
};
// clang-format on

// clang-format off
const std::tuple developer_params{
    SettingParam{"developerContrastGain", "Contrast Boost", "Contrast Boost", custom_only, developer_step,
                 [](auto& s) -> auto& { return s.input.developer.contrast; }},
    SettingParam{"developerContrastBase", "Gamma Correction", "Gamma Correction", custom_only, developer_step,
                 [](auto& s) -> auto& { return s.input.developer.midtone_point; }},
    SettingParam{"developerContrastColor", "Color Separation", "Color Separation", custom_only, developer_step,
                 [](auto& s) -> auto& { return s.input.developer.color_contrast; }},
    SettingParam{"developerColorBoost", "Color Boost", "Color Boost", custom_only, developer_step,
                 [](auto& s) -> auto& { return s.input.developer.color_boost; }},
    enable_switch("developerEnabled", ReadAt::render_time, Absent::keep,
                  [](auto& s) -> auto& { return s.input.developer.enabled; }),
};
// clang-format on

constexpr const char* download_hint = "Check updates to download profiles";

// The placeholder's hint: why the catalogue offers no stock, when it is not
// simply empty, then the way to get stocks. `failure` is the listing's error
// or the first stock that could not be read, of `listed` listed ones.
std::string placeholder_hint(const std::optional<Error>& failure, std::size_t listed) {
    if (!failure) return download_hint;
    std::string cause;
    // The lock is tested first, because it can strike the listing as well as the reading of a row.
    // After that `listed` tells the two cases apart: the caller passes 0 when the listing itself
    // failed, and a count above 0 when the listing worked but none of its rows could be read.
    if (sql::is_busy(*failure))
        cause = "The film catalogue is locked by another program: its stocks show once it is free.";
    else if (listed > 0)
        cause = string_format("The film catalogue lists %zu stocks, but their rows do not decode (%s).", listed,
                              failure->message().c_str());
    else
        cause = "The film catalogue could not be read (" + failure->message() + ").";
    return cause + " " + download_hint;
}

}  // namespace

FilmProfileContext::FilmProfileContext(uint32_t tool_mask, uint32_t second_mask,
                                       const std::shared_ptr<platform::User>& user, OFX::ImageEffect* effect)
    : EffectContext(tool_mask, second_mask, user, effect),
      download_button_(fetch_param<OFX::PushButtonParam>(download_button_name)),
      film_list_(fetch_param<OFX::StrChoiceParam>(film_list_name)) {
    // Both tables are bound into the one params_, so a single write or switch_off call covers the
    // film and the developer settings.
    bind_params<film_params>(*this, params_);
    bind_params<developer_params>(*this, params_);
    // The call goes through `this` because the constructor's own parameter `effect` hides the
    // method of that name. Without an effect the list and the selection are left alone.
    if (!this->effect()) return;
    update_profile_list();
    resolve_selected_profile();
}

void FilmProfileContext::define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) {
    EffectContext::define(desc, context);
    State defaults = default_state();
    // The second mask can only turn a tool on by default: a set bit makes `enabled` true, a clear
    // bit leaves what default_state chose. The same holds for the developer below.
    defaults.film.enabled = defaults.film.enabled || (second_mask() & tool_bits::film_profile) != 0;
    defaults.input.developer.enabled = defaults.input.developer.enabled || (second_mask() & tool_bits::developer) != 0;
    OFX::PageParamDescriptor* page = define_page_param(desc, "profilesGroup", "Film", "Velotone Film Profiles");
    define_str_choice_param(desc, film_list_name, "Profile", "Choose Film Profile", page, nullptr);
    OFX::PushButtonParamDescriptor* download = desc.definePushButtonParam(download_button_name);
    download->setLabels("Download Profiles", "Download Profiles", "Download Profiles");
    // Hidden at first; update_profile_list shows the button when it finds no stock to offer and
    // hides it again once there are stocks.
    download->setIsSecret(true);
    page->addChild(*download);
    define_params<film_params>(desc, page, defaults);
    // The film page is complete at this point, so without the developer bit the method can end
    // here and no developer page is made.
    if ((tool_mask() & tool_bits::developer) == 0) return;

    OFX::PageParamDescriptor* developer_page =
        define_page_param(desc, "developerGroup", "Film Developer", "Film Developer Preparation");
    developer_page->setLabels("Film Developer", "Developer", "Film Developer Preparation");
    define_params<developer_params>(desc, developer_page, defaults);
}

void FilmProfileContext::update_profile_list() {
    if (!film_list_) return;
    const std::shared_ptr<platform::User>& user = get_user();
    if (!user) {
        log("Profiles db error: user container is null");
        return;
    }
    const platform::film::ProfileStorage& catalogue = *user->film_profile_storage();
    // The stocks the catalogue can give: a listed row that does not decode
    // is no stock to offer.
    const auto listed = catalogue.list_profiles();
    std::optional<Error> failure;
    if (!listed) failure = listed.error();
    // Takes the place of a listing that failed, so that the loop below runs zero times and the
    // code goes on to the placeholder.
    const std::vector<std::pair<std::string, std::string>> none;
    std::vector<platform::film::Profile> stocks;
    for (const auto& [id, caption] : listed ? *listed : none) {
        // An unreadable row is skipped and the others are still offered. The first error is kept,
        // but it is shown only if no stock remains: of 3 rows with 1 unreadable, 2 are listed and
        // the hint is not built.
        if (auto stock = catalogue.get_profile(id, -1))
            stocks.push_back(std::move(*stock));
        else if (!failure)
            failure = stock.error();
    }
    // Both forms start from an empty list, so that repeated refreshes of an
    // empty catalogue show the placeholder once.
    if (film_list_->getNOptions() > 0) film_list_->resetOptions();
    // Tests the stocks that were read, not the listing, so a failed listing, an empty one and one
    // whose rows are all unreadable end alike in the placeholder.
    if (stocks.empty()) {
        const std::string hint = placeholder_hint(failure, listed ? listed->size() : 0);
        film_list_->appendOption(update_profiles_id, "Update Profiles");
        film_list_->setHint(hint);
        film_list_->setDefault(update_profiles_id);
        film_list_->setEnabled(false);
        if (download_button_) download_button_->setIsSecret(false);
        log("Profiles db is empty: user container path: %s (%s)", user->get_film_lut_dir(false).c_str(), hint.c_str());
        return;
    }
    // Tried again on each refresh that gets this far until the lookup succeeds; from then on the
    // id is kept, and changed_param uses it too.
    if (default_film_id_.empty()) {
        if (const auto stock = catalogue.get_profile(default_film_profile_id, -1)) default_film_id_ = stock->id;
    }
    for (const platform::film::Profile& stock : stocks) film_list_->appendOption(stock.id, stock.caption);
    film_list_->setDefault(default_film_id_);
    film_list_->setEnabled(true);
    // An empty value falls back to the default stock. The value is written back only if the
    // catalogue can give that stock and has a place for it in its order; otherwise it stays as it
    // is, so a project's choice that the catalogue does not know is not replaced by another one.
    std::string current = film_list_->getValue();
    if (current.empty()) current = default_film_id_;
    if (const auto stock = catalogue.get_profile(current, -1); stock && catalogue.get_ordered_index(stock->id) >= 0)
        film_list_->setValue(stock->id);
    if (download_button_) download_button_->setIsSecret(true);
}

void FilmProfileContext::resolve_selected_profile() {
    if (film_list_ && get_user()) film_profile_.resolve(film_list_->getValue(), *get_user());
}

State FilmProfileContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    params_.switch_off(state);
    return state;
}

State FilmProfileContext::changed_param(State state, const OFX::InstanceChangedArgs&, const std::string& name) {
    // The other parameters need nothing here, because update_state reads them through params_.
    if (name != film_list_name || !film_list_) return state;
    if (!default_film_id_.empty()) film_list_->setDefault(default_film_id_);
    resolve_selected_profile();
    return state;
}

State FilmProfileContext::refresh_profiles(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    // The list comes first: rebuilding it may set another value, and that value is what must be
    // resolved.
    update_profile_list();
    resolve_selected_profile();
    return state;
}

State FilmProfileContext::update_state(State state, const OFX::RenderArguments& args) {
    // The stock goes in first, so that it does not overwrite the user's own settings, which
    // params_ writes afterwards.
    if (film_list_ && get_user()) film_profile_.apply(state, film_list_->getValue(), *get_user());
    params_.write(state, args.time);
    return state;
}

}  // namespace velotone::ofx
