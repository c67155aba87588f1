#include "ofx/contexts/film_damage_context.h"

#include "base/log.h"
#include "ofx/contexts/setting_params.h"
#include "processor/chain_resources.h"
#include "stages/damage/damage_types.h"
#include "states/tool_mask.h"

namespace velotone::ofx {

namespace {

constexpr const char* main_page_name = "filmDamageGroup";
constexpr const char* selector_name = "filmDamageGlobalPresetSelector";
constexpr const char* total_amount_name = "amountImpactDamageGroup";
constexpr const char* period_name = "filmDamageGlobalPeriod";
constexpr const char* opacity_name = "filmDamageGlobalOpacity";
constexpr const char* chromaticity_name = "filmDamageGlobalChromaticity";
constexpr const char* amount_jitter_name = "filmDamageAmountJitter";
constexpr const char* enabled_name = "filmDamageEnabled";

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
    if (!param) return;
    param->deleteAllKeys();
    param->setValue(value);
}

}  // namespace

FilmDamageContext::FilmDamageContext(uint32_t tool_mask, uint32_t second_mask,
                                     const std::shared_ptr<platform::User>& user, OFX::ImageEffect* effect)
    : EffectContext(tool_mask, second_mask, user, effect),
      total_amount_(fetch_param<OFX::DoubleParam>(total_amount_name)),
      period_(fetch_param<OFX::IntParam>(period_name)),
      amount_jitter_(fetch_param<OFX::BooleanParam>(amount_jitter_name)),
      enabled_(fetch_param<OFX::BooleanParam>(enabled_name)),
      opacity_(fetch_param<OFX::DoubleParam>(opacity_name)),
      chromaticity_(fetch_param<OFX::DoubleParam>(chromaticity_name)) {
    if (!this->effect()) return;
    selector_.set_param(fetch_param<OFX::StrChoiceParam>(selector_name));
    selector_.add_custom(period_);
    selector_.add_custom(chromaticity_);
    selector_.add_custom(opacity_);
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

void FilmDamageContext::define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) {
    const states::FilmDamage& damage = default_state().film_damage;
    OFX::PageParamDescriptor* page = define_page_param(desc, main_page_name, "Film Damage", "Film Damage");
    OFX::PageParamDescriptor* custom = define_page_param(desc, std::string(main_page_name) + " / Custom",
                                                         "Film Damage / Custom", "Film Damage / Custom");
    EffectContext::define(desc, context);

    define_str_choice_param(desc, selector_name, "Profile", "Choose Film Damage Profile", page, nullptr);
    for (const states::PatchState& type : damage_type_definitions()) {
        const std::string& n = type.name;
        define_int_param(desc, type_param_name(n, "_amount"), n + " Amount", n + " Amount", custom, nullptr,
                         int(type.amount.value), int(type.amount.min), int(type.amount.max), true);
        define_setting_param(desc, type_param_name(n, "_scale"), "Scale", n + " Scale", custom, type.scale, 0.1);
        define_setting_param(desc, type_param_name(n, "_size_balance"), "Size Balance", n + " Size Balance", custom,
                             type.size_balance, 0.1);
        define_setting_param(desc, type_param_name(n, "_negative_balance"), "White-Black", n + " White-Black", custom,
                             type.negative_balance, 0.1);
        define_switch_param(desc, type_param_name(n, "_enabled"), n + " Enabled", custom, type.enabled);
    }
    define_setting_param(desc, total_amount_name, "Total Amount", "Total Amount", page, damage.total_amount, 0.1);
    define_int_param(desc, period_name, "Global Period", "The Frequency of Amount Changing in Frames", custom, nullptr,
                     damage.period, 1, damage.length, true);
    define_setting_param(desc, opacity_name, "Global Opacity", "Global Opacity", custom, damage.opacity, 0.1);
    define_setting_param(desc, chromaticity_name, "Global Chromaticity", "Global Chromaticity", custom,
                         damage.chromaticity, 0.1);
    const bool own_bit = (second_mask() & tool_bits::film_damage) != 0;
    define_switch_param(desc, amount_jitter_name, "Amount Jitter", page, damage.amount_jitter || own_bit)
        ->setLabels("Amount Jitter", "Amount Jitter", "Amount Jitter Enabled");
    OFX::BooleanParamDescriptor* enabled = define_switch_param(desc, enabled_name, "Enabled", page,
                                                               damage.enabled || own_bit);
    enabled->setLabels("Enabled", "All Damage Enabled", "All Damage Enabled");
    // The damage is drawn anew on every frame: the switch decides whether the
    // output is frame-varying.
    desc.addClipPreferencesSlaveParam(*enabled);
}

void FilmDamageContext::update_selectors() {
    if (!selector_.param()) return;
    selector_.clear();
    const auto list = find_profile_repository<states::FilmDamage>();
    if (!list) {
        log("FilmDamage::selector: No profile repo found: %s", list.error().message().c_str());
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

void FilmDamageContext::apply_profile() const {
    const auto list = find_profile_repository<states::FilmDamage>();
    if (!list) {
        log("FilmDamage::changed_param: No profile repo found: %s", list.error().message().c_str());
        return;
    }
    const auto* profile = first_profile_with_id(**list, selector_.selected());
    if (!profile) return;
    const states::FilmDamage& damage = profile->profile;
    if (total_amount_) total_amount_->setValue(damage.total_amount.value);
    if (period_) period_->setValue(damage.period);
    if (chromaticity_) chromaticity_->setValue(damage.chromaticity.value);
    if (opacity_) opacity_->setValue(damage.opacity.value);
    for (const states::PatchState& type : damage.get_damage_types()) {
        const auto found = damage_types_.find(type.name);
        if (found == damage_types_.end()) continue;
        const DamageTypeParams& params = found->second;
        restart(params.amount, int(type.amount.value));
        restart(params.scale, type.scale.value);
        restart(params.negative_balance, type.negative_balance.value);
        restart(params.size_balance, type.size_balance.value);
        // A type the profile switches off is greyed out; its switch keeps its value.
        if (params.enabled) params.enabled->setEnabled(type.enabled);
    }
}

State FilmDamageContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    if (enabled_) enabled_->setValue(false);
    if (amount_jitter_) amount_jitter_->setValue(false);
    state.film_damage.enabled = false;
    state.film_damage.amount_jitter = false;
    return state;
}

State FilmDamageContext::changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) {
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
        type.enabled = params.enabled && params.enabled->getValue();
        damage.set_damage_type(type);
    }
}

State FilmDamageContext::update_state(State state, const OFX::RenderArguments& args) {
    states::FilmDamage& damage = state.film_damage;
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
    if (opacity_) damage.opacity.value = float(opacity_->getValueAtTime(t));
    if (period_) damage.period = period_->getValueAtTime(t);
    if (total_amount_) damage.total_amount.value = float(total_amount_->getValueAtTime(t));
    if (chromaticity_) damage.chromaticity.value = float(chromaticity_->getValueAtTime(t));
    damage.enabled = enabled_ && enabled_->getValue();
    if (amount_jitter_) damage.amount_jitter = amount_jitter_->getValue();
    damage.present = present;
    return state;
}

}  // namespace velotone::ofx
