#pragma once

// The profile selector that six tools (grain, halation, bloom, film breath,
// film damage, gate weave) carry beside their own sliders: a string choice
// whose first option is "Custom" and whose further options are the presets
// of the tool's profile list in the bundle. While a preset is selected the
// tool's detailed ("custom") parameters are hidden and the preset's record
// drives the tool.

#include <string>
#include <vector>

#include "base/error.h"
#include "base/expected.h"
#include "base/string_hash.h"
#include "ofx/support/params.h"
#include "states/profile_list.h"

namespace velotone::ofx {

inline constexpr char custom_profile_id[] = "custom";
inline constexpr char custom_profile_label[] = "Custom";

// The plain list (variant -1) of the tool whose record is `Record`, from the
// process-wide repository read once from the bundle. The repository never
// changes once read, so the list is handed out by reference. Without a list:
// 602 "Could not find profile repository: <group>".
template <class Record>
Expected<const typename states::ProfileListOf<Record>::type*> find_profile_repository() {
    using List = typename states::ProfileListOf<Record>::type;
    const auto& repository = states::profile_repository<Record>();
    const auto found = repository.find(-1);
    if (found == repository.end())
        return unexpected_error(Error(602, error_message_format("Could not find profile repository: %s", List::group)));
    return &found->second;
}

// The first profile of `list`, in list order, whose id is `id`; null when
// there is none.
template <class List>
const auto* first_profile_with_id(const List& list, const std::string& id) {
    for (const auto& item : list.profiles) {
        if (item.id == id) return &item;
    }
    return static_cast<decltype(&list.profiles.front())>(nullptr);
}

// The profile that `id` names through the list's id index (by its string
// hash); null when the index has no such entry.
template <class List>
const auto* indexed_profile(const List& list, const std::string& id) {
    const auto found = list.id_index.find(string_hash(id));
    const bool valid =
        found != list.id_index.end() && found->second >= 0 && std::size_t(found->second) < list.profiles.size();
    return valid ? &list.profiles[std::size_t(found->second)] : nullptr;
}

class ProfileSelector {
public:
    // The instance's selector (null on the describe side or when the host
    // lacks it).
    void set_param(OFX::StrChoiceParam* selector) { selector_ = selector; }
    OFX::StrChoiceParam* param() const { return selector_; }
    bool is(const std::string& name) const { return selector_ && selector_->getName() == name; }

    // A parameter that is shown only while "Custom" is selected; null is
    // ignored.
    void add_custom(OFX::ValueParam* param);
    const std::vector<OFX::ValueParam*>& custom_params() const { return custom_; }

    // The selected id: the selector's value, "custom" without a selector.
    std::string selected() const;
    static bool is_custom(const std::string& id) { return id == custom_profile_id; }

    // Deletes the selector's animation keys and its options.
    void clear() const;

    // Appends "Custom" and every profile of `list` with a non-empty id and
    // name. The default is the list's default id, or the first offered
    // profile's id when that is empty; the selector defaults to it and, when
    // its value is empty, takes it as value too. Returns the offered profile
    // whose id is the default (the last one when ids repeat), null when none
    // is; its settings become the defaults of the tool's parameters.
    template <class List>
    const auto* rebuild(const List& list) const;

    // Without the tool's list (the bundle's preset folder is missing): offers
    // "Custom" alone, as the default and, when the selector has no value, as
    // its value, so that the tool's own parameters show and drive it. A
    // stored preset id stays as it is.
    void offer_custom_only() const;

    // Hides the custom parameters unless "Custom" is selected.
    void update_custom_visibility() const;

    // Deletes the animation keys of every custom parameter.
    void delete_custom_keys() const;

private:
    OFX::StrChoiceParam* selector_ = nullptr;
    std::vector<OFX::ValueParam*> custom_;
};

template <class List>
const auto* ProfileSelector::rebuild(const List& list) const {
    decltype(&list.profiles.front()) default_profile = nullptr;
    selector_->appendOption(custom_profile_id, custom_profile_label);
    std::string default_id = list.default_id;
    for (const auto& item : list.profiles) {
        if (item.id.empty() || item.name.empty()) continue;
        selector_->appendOption(item.id, item.name);
        if (default_id.empty()) default_id = item.id;
        if (item.id == default_id) {
            selector_->setDefault(default_id);
            default_profile = &item;
        }
    }
    if (selector_->getValue().empty()) selector_->setValue(default_id);
    return default_profile;
}

}  // namespace velotone::ofx
