/*
 * Shows the film damage settings in the host and turns them into the film_damage record at render
 * time. Parameters are defined from the built-in damage types and three tables, and an instance
 * fetches them again under the same names, so the two must agree. Picking a profile copies its
 * values into the parameters once, through changed_param and apply_profile. At render time
 * update_state starts from the chosen profile or, for the custom choice, from the per-type
 * parameters, and lays the global parameters on top. Types are matched by name, and one without a
 * match is skipped.
 */
#include "ofx/contexts/film_damage_context.h"

#include <tuple>

#include "base/log.h"
#include "ofx/contexts/profile_params.h"
#include "processor/chain_resources.h"
#include "stages/damage/damage_types.h"
#include "states/tool_mask.h"

namespace velotone::ofx {

namespace {

// Three things hang on this text: the main page's name, the start of the custom page's name and
// the prefix of the per-type parameters. Changing it renames them all, and stored projects would
// no longer find their values.
constexpr const char* main_page_name = "filmDamageGroup";
constexpr const char* selector_name = "filmDamageGlobalPresetSelector";
constexpr const char* period_name = "filmDamageGlobalPeriod";
constexpr const char* enabled_name = "filmDamageEnabled";

// The settings over every damage type: the total amount on the main page,
// then (after the period) opacity and chromaticity on the custom page, all
// taken from a chosen profile; the switches on the main page.
// clang-format off
const std::tuple total_amount_params{
    SettingParam{"amountImpactDamageGroup", "Total Amount", "Total Amount", ProfileRole::strength, 0.1,
                 [](auto& r) -> auto& { return r.total_amount; }},
};
// clang-format on
// clang-format off
const std::tuple global_params{
    SettingParam{"filmDamageGlobalOpacity", "Global Opacity", "Global Opacity", ProfileRole::custom, 0.1,
                 [](auto& r) -> auto& { return r.opacity; }},
    SettingParam{"filmDamageGlobalChromaticity", "Global Chromaticity", "Global Chromaticity", ProfileRole::custom, 0.1,
                 [](auto& r) -> auto& { return r.chromaticity; }},
};
// clang-format on
// clang-format off
const std::tuple switch_params{
    SwitchParam{.name = "filmDamageAmountJitter",
                .label = "Amount Jitter",
                .role = ProfileRole::custom_only,
                .field = [](auto& r) -> auto& { return r.amount_jitter; },
                .when = ReadAt::current_value,
                .long_label = "Amount Jitter Enabled",
                .short_label = "Amount Jitter",
                .switched_off = true},
    SwitchParam{.name = enabled_name,
                .label = "Enabled",
                .role = ProfileRole::custom_only,
                .field = [](auto& r) -> auto& { return r.enabled; },
                .when = ReadAt::current_value,
                .long_label = "All Damage Enabled",
                .absent = Absent::zero,
                .switched_off = true},
};
// clang-format on

// The names of a damage type's parameters: "filmDamageGroup" + its name +
// the setting ("filmDamageGroupDust_amount"); projects store them.
std::string type_param_name(const std::string& type_name, const char* setting) {
    return std::string(main_page_name) + type_name + setting;
}

// The built-in damage types, in the order of the patch repository (which is
// built from the same definitions). Taken from the definitions so that
// describing the tool does not decode every patch picture.
std::vector<states::PatchState> damage_type_definitions() {
    std::vector<states::PatchState> types;
    for (const PatchTypeDefinition& definition : patch_type_definitions()) types.push_back(definition.state);
    return types;
}

// A parameter (when the host has it) without its keys, at `value`.
template <class Param, class Value>
void restart(Param* param, Value value) {
    // A parameter the host lacks is passed over. The keys go before the value is set, because a
    // remaining curve would go on deciding the value at other times.
    if (!param) return;
    param->deleteAllKeys();
    param->setValue(value);
}

}  // namespace

// Binds the three tables to globals_, then, for a real instance, hands the selector the parameters
// of the custom choice and files the per-type parameters under the type's name. The list is filled
// only after that, because update_selectors sets defaults through damage_types_.
FilmDamageContext::FilmDamageContext(uint32_t tool_mask, uint32_t second_mask,
                                     const std::shared_ptr<platform::User>& user, OFX::ImageEffect* effect)
    : EffectContext(tool_mask, second_mask, user, effect),
      period_(fetch_param<OFX::IntParam>(period_name)),
      enabled_(fetch_param<OFX::BooleanParam>(enabled_name)) {
    bind_params<total_amount_params>(*this, globals_);
    bind_params<global_params>(*this, globals_);
    bind_params<switch_params>(*this, globals_);
    if (!this->effect()) return;
    selector_.set_param(fetch_param<OFX::StrChoiceParam>(selector_name));
    selector_.add_custom(period_);
    // Opacity and chromaticity have the custom role and join the custom group. The total amount
    // has the strength role and the switches custom_only, so they stay out of it.
    for (const auto& global : globals_) {
        if (global->role() == ProfileRole::custom) selector_.add_custom(global->param());
    }
    for (const states::PatchState& type : damage_type_definitions()) {
        DamageTypeParams params{fetch_param<OFX::IntParam>(type_param_name(type.name, "_amount")),
                                fetch_param<OFX::DoubleParam>(type_param_name(type.name, "_scale")),
                                fetch_param<OFX::DoubleParam>(type_param_name(type.name, "_negative_balance")),
                                fetch_param<OFX::DoubleParam>(type_param_name(type.name, "_size_balance")),
                                fetch_param<OFX::BooleanParam>(type_param_name(type.name, "_enabled"))};
        for (OFX::ValueParam* param : std::initializer_list<OFX::ValueParam*>{
                 params.amount, params.scale, params.negative_balance, params.size_balance, params.enabled}) {
            selector_.add_custom(param);
        }
        damage_types_.emplace(type.name, params);
    }
    update_selectors();
    selector_.update_custom_visibility();
}

// Describes both pages to the host. The per-type names go through type_param_name, as in the
// constructor, so that the instance finds what is defined here.
void FilmDamageContext::define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) {
    states::FilmDamage damage = default_state().film_damage;
    // When the second mask carries the film_damage bit both switches default to on, even if the
    // default state has them off; without the bit the default state decides.
    const bool own_bit = (second_mask() & tool_bits::film_damage) != 0;
    damage.amount_jitter = damage.amount_jitter || own_bit;
    damage.enabled = damage.enabled || own_bit;
    OFX::PageParamDescriptor* page = define_page_param(desc, main_page_name, "Film Damage", "Film Damage");
    OFX::PageParamDescriptor* custom = define_page_param(desc, std::string(main_page_name) + " / Custom",
                                                         "Film Damage / Custom", "Film Damage / Custom");
    EffectContext::define(desc, context);

    define_str_choice_param(desc, selector_name, "Profile", "Choose Film Damage Profile", page, nullptr);
    for (const states::PatchState& type : damage_type_definitions()) {
        const std::string& n = type.name;
        // The amount is a whole number in the host but not in the record, so the int conversions
        // drop the fraction: a default of 12.7 would be offered as 12.
        define_int_param(desc, type_param_name(n, "_amount"), n + " Amount", n + " Amount", custom, nullptr,
                         int(type.amount.value), int(type.amount.min), int(type.amount.max), true);
        define_setting_param(desc, type_param_name(n, "_scale"), "Scale", n + " Scale", custom, type.scale, 0.1);
        define_setting_param(desc, type_param_name(n, "_size_balance"), "Size Balance", n + " Size Balance", custom,
                             type.size_balance, 0.1);
        define_setting_param(desc, type_param_name(n, "_negative_balance"), "White-Black", n + " White-Black", custom,
                             type.negative_balance, 0.1);
        define_switch_param(desc, type_param_name(n, "_enabled"), n + " Enabled", custom, type.enabled);
    }
    define_params<total_amount_params>(desc, page, damage);
    // Its range is the record's length.
    define_int_param(desc, period_name, "Global Period", "The Frequency of Amount Changing in Frames", custom, nullptr,
                     damage.period, 1, damage.length, true);
    define_params<global_params>(desc, custom, damage);
    define_params<switch_params>(desc, page, damage);
    // The damage is drawn anew on every frame: the switch decides whether the
    // output is frame-varying.
    desc.addClipPreferencesSlaveParam(*desc.defineBooleanParam(enabled_name));
}

// Rebuilds the profile list and moves the per-type defaults to the profile that rebuild returns,
// so that a reset in the host goes back to that profile's numbers. The per-type parameters get
// only new defaults here; their values are set in apply_profile.
void FilmDamageContext::update_selectors() {
    if (!selector_.param()) return;
    selector_.clear();
    const auto list = find_profile_repository<states::FilmDamage>();
    if (!list) {
        log("FilmDamage::selector: No profile repo found: %s", list.error().message().c_str());
        // With no repository the list still gets the custom entry, so the tool can be set by hand.
        selector_.offer_custom_only();
        return;
    }
    const auto* profile = selector_.rebuild(**list);
    if (!profile) return;
    for (const states::PatchState& type : profile->profile.get_damage_types()) {
        const auto found = damage_types_.find(type.name);
        if (found == damage_types_.end()) continue;
        const DamageTypeParams& params = found->second;
        if (params.amount) params.amount->setDefault(int(type.amount.value));
        if (params.scale) params.scale->setDefault(type.scale.value);
        if (params.negative_balance) params.negative_balance->setDefault(type.negative_balance.value);
        if (params.size_balance) params.size_balance->setDefault(type.size_balance.value);
        if (params.enabled) params.enabled->setDefault(type.enabled);
    }
}

// Copies the chosen profile into the parameters, so that the custom settings start from it when
// the user switches over. An id that finds no profile leaves the parameters as they were.
void FilmDamageContext::apply_profile() const {
    const auto list = find_profile_repository<states::FilmDamage>();
    if (!list) {
        log("FilmDamage::changed_param: No profile repo found: %s", list.error().message().c_str());
        return;
    }
    const auto* profile = first_profile_with_id(**list, selector_.selected());
    if (!profile) return;
    const states::FilmDamage& damage = profile->profile;
    globals_.set_values(damage);
    if (period_) period_->setValue(damage.period);
    for (const states::PatchState& type : damage.get_damage_types()) {
        const auto found = damage_types_.find(type.name);
        if (found == damage_types_.end()) continue;
        const DamageTypeParams& params = found->second;
        // restart drops the user's animation, so these settings are constant over the clip from
        // here on. The amount loses its fraction as in define.
        restart(params.amount, int(type.amount.value));
        restart(params.scale, type.scale.value);
        restart(params.negative_balance, type.negative_balance.value);
        restart(params.size_balance, type.size_balance.value);
        // A type the profile switches off is greyed out; its switch keeps its value.
        if (params.enabled) params.enabled->setEnabled(type.enabled);
    }
}

State FilmDamageContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    globals_.switch_off(state.film_damage);
    return state;
}

State FilmDamageContext::changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) {
    // apply_profile sets parameters, and the host reports those changes as plug-in edits. They end
    // here, so only the user's own change is acted on.
    if (args.reason != OFX::eChangeUserEdit) return state;
    selector_.update_custom_visibility();
    if (enabled_ && name == enabled_name) {
        state.film_damage.enabled = enabled_->getValue();
        // The decoded patch pictures are given back while the tool is off.
        if (!state.film_damage.enabled) processor::ChainResources::process_wide().release_patch_textures();
    }
    if (selector_.is(name)) apply_profile();
    return state;
}

// Fills the damage types from their parameters. It starts from the types already in the record, so
// fields without a parameter, such as the ranges, keep their values. A type is edited as a copy
// and reaches the record only through set_damage_type.
void FilmDamageContext::write_custom_damage_types(states::FilmDamage& damage, double time) const {
    for (states::PatchState type : damage.get_damage_types()) {
        const auto found = damage_types_.find(type.name);
        if (found == damage_types_.end()) continue;
        const DamageTypeParams& params = found->second;
        type.amount.value = params.amount ? float(params.amount->getValueAtTime(time)) : 0.0f;
        type.scale.value = params.scale ? float(params.scale->getValueAtTime(time)) : 0.0f;
        type.negative_balance.value =
            params.negative_balance ? float(params.negative_balance->getValueAtTime(time)) : 0.0f;
        type.size_balance.value = params.size_balance ? float(params.size_balance->getValueAtTime(time)) : 0.0f;
        // The switch is read at its current value, the four settings above at the given time. A
        // missing switch means off, just as a missing setting means 0.
        type.enabled = params.enabled && params.enabled->getValue();
        damage.set_damage_type(type);
    }
}

// Builds the record for one render time in layers: first the types or the whole profile, then the
// globals and the period, last the saved present flag. If the repository or the profile cannot be
// found, this is logged and the base layer stays as the incoming state had it, but the later
// layers are still written.
State FilmDamageContext::update_state(State state, const OFX::RenderArguments& args) {
    states::FilmDamage& damage = state.film_damage;
    // Saved now because taking a profile replaces the whole record, this flag included.
    const bool present = damage.present;
    const double t = args.time;
    const std::string id = selector_.selected();
    if (ProfileSelector::is_custom(id)) {
        write_custom_damage_types(damage, t);
    } else if (const auto list = find_profile_repository<states::FilmDamage>(); !list) {
        log("FilmDamage::update_state: No profile repo found: %s", list.error().message().c_str());
    } else if (const auto* profile = indexed_profile(**list, id)) {
        damage = profile->profile;
    } else {
        log("FilmDamageContext::update_state: No profile found with id: %s", id.c_str());
    }
    // The global values must follow the profile assignment, which would otherwise wipe them. With
    // a profile period of 12 and a period parameter of 30 at this time, the record ends up with
    // 30.
    globals_.write(damage, t);
    if (period_) damage.period = period_->getValueAtTime(t);
    damage.present = present;
    return state;
}

}  // namespace velotone::ofx
