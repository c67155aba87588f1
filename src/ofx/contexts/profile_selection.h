#pragma once

// Profile selection of a tool whose parameters each stand for one field of
// the tool's record: the one mapping serves the parameters' defaults, their
// values when a profile is chosen, the record from the parameters
// ("Custom") and the record from a chosen profile. Film damage, whose
// parameters are per damage type, uses the selector alone.

#include <string>
#include <utility>

#include "base/log.h"
#include "ofx/contexts/param_bindings.h"
#include "ofx/contexts/profile_selector.h"
#include "ofx/support/params.h"

namespace velotone::ofx {

// The tool's texts for the diagnostic log; each "%s" takes the error's
// message or the id.
struct ProfileLogTexts {
    const char* selectors_failed;
    const char* update_no_repository;
    const char* update_missing_id;
    const char* changed_no_repository;
};

template <class Record>
class ProfileSelection {
public:
    explicit ProfileSelection(const ProfileLogTexts& texts) : texts_(texts) {}

    // Maps a fetched parameter to a field of the record (see
    // ParamBindings::bind); returns the parameter.
    template <class Param, class Field, class Convert = CastValue>
    Param* bind(Param* param, ProfileRole role, Field field, BindingOptions<Convert> options = {}) {
        bindings_.bind(param, role, std::move(field), std::move(options));
        if (param && role == ProfileRole::custom) selector_.add_custom(param);
        return param;
    }

    void set_selector(OFX::StrChoiceParam* selector) { selector_.set_param(selector); }
    const ProfileSelector& selector() const { return selector_; }

    // Rebuilds the selector's options from the tool's list and gives the
    // parameters the default profile's values as defaults. Without a list the
    // selector offers "Custom" alone.
    void update_selectors() const {
        if (!selector_.param()) return;
        selector_.clear();
        const auto list = find_profile_repository<Record>();
        if (!list) {
            log(texts_.selectors_failed, list.error().message().c_str());
            selector_.offer_custom_only();
            return;
        }
        if (const auto* profile = selector_.rebuild(**list)) {
            for (const auto& binding : bindings_) {
                if (binding->from_profile()) binding->set_default(profile->profile);
            }
        }
    }

    void update_custom_visibility() const { selector_.update_custom_visibility(); }

    // A user edit of parameter `name`: refreshes the visibility and, when the
    // selector changed to a profile, copies the profile into the parameters
    // (the keys of the custom ones are deleted first). False when the
    // selector changed and the tool has no list.
    bool changed(const std::string& name) const {
        update_custom_visibility();
        if (!selector_.is(name)) return true;
        const auto list = find_profile_repository<Record>();
        if (!list) {
            log(texts_.changed_no_repository, list.error().message().c_str());
            return false;
        }
        const auto* profile = first_profile_with_id(**list, selector_.selected());
        if (!profile) return true;
        selector_.delete_custom_keys();
        bindings_.set_values(profile->profile);
        return true;
    }

    // Writes the record for a render at `time`: from the parameters while
    // "Custom" is selected, otherwise the chosen profile's whole record (the
    // presence flag kept) with the strength parameters over it. An id without
    // profile, or no list, leaves the record as it was. True for "Custom".
    bool write(Record& record, double time) const {
        const std::string id = selector_.selected();
        if (ProfileSelector::is_custom(id)) {
            bindings_.write(record, time);
            return true;
        }
        const auto list = find_profile_repository<Record>();
        if (!list) {
            log(texts_.update_no_repository, list.error().message().c_str());
            return false;
        }
        const auto* profile = indexed_profile(**list, id);
        if (!profile) {
            log(texts_.update_missing_id, id.c_str());
            return false;
        }
        const bool present = record.present;
        record = profile->profile;
        record.present = present;
        for (const auto& binding : bindings_) {
            if (binding->role() == ProfileRole::strength) binding->write(record, time);
        }
        return false;
    }

private:
    ProfileLogTexts texts_;
    ProfileSelector selector_;
    ParamBindings<Record> bindings_;
};

}  // namespace velotone::ofx
