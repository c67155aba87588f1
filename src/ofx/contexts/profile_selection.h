#pragma once

// Profile selection of a tool whose parameters each stand for one field of
// the tool's record: the one mapping serves the parameters' defaults, their
// values when a profile is chosen, the record from the parameters
// ("Custom") and the record from a chosen profile. Film damage, whose
// parameters are per damage type, uses the selector alone.

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/log.h"
#include "ofx/contexts/profile_selector.h"
#include "ofx/support/params.h"

namespace velotone::ofx {

// When a parameter is read for the State.
enum class ReadAt { render_time, current_value };

// What a parameter is to the profile selection.
enum class ProfileRole {
    custom,       // hidden while a profile is chosen; takes the profile's value
    strength,     // always shown; takes the profile's value and is applied over the profile
    custom_only,  // read only with "Custom"; a profile neither sets it nor is changed by it
};

// The tool's texts for the diagnostic log; each "%s" takes the error's
// message or the id.
struct ProfileLogTexts {
    const char* selectors_failed;
    const char* update_no_repository;
    const char* update_missing_id;
    const char* changed_no_repository;
};

// One parameter and the field of the record it stands for.
template <class Record>
class ParamBinding {
public:
    explicit ParamBinding(ProfileRole role) : role_(role) {}
    virtual ~ParamBinding() = default;
    ProfileRole role() const { return role_; }
    bool from_profile() const { return role_ != ProfileRole::custom_only; }

    virtual void set_default(const Record& profile) const = 0;
    virtual void set_value(const Record& profile) const = 0;
    virtual void write(Record& record, double time) const = 0;

private:
    ProfileRole role_;
};

// `field` is a callable giving the field of a (const or mutable) record,
// e.g. [](auto& r) -> auto& { return r.scale.value; }. Doubles are narrowed
// to the field's float, choices give their option index.
template <class Record, class Param, class Field>
class FieldBinding final : public ParamBinding<Record> {
public:
    using Value = decltype(std::declval<const Param&>().getValue());

    FieldBinding(Param* param, ProfileRole role, Field field, ReadAt when)
        : ParamBinding<Record>(role), param_(param), field_(std::move(field)), when_(when) {}

    void set_default(const Record& profile) const override { param_->setDefault(static_cast<Value>(field_(profile))); }
    void set_value(const Record& profile) const override { param_->setValue(static_cast<Value>(field_(profile))); }
    void write(Record& record, double time) const override {
        auto& field = field_(record);
        const Value value = when_ == ReadAt::render_time ? param_->getValueAtTime(time) : param_->getValue();
        field = static_cast<std::remove_reference_t<decltype(field)>>(value);
    }

private:
    Param* param_;
    Field field_;
    ReadAt when_;
};

template <class Record>
class ProfileSelection {
public:
    explicit ProfileSelection(const ProfileLogTexts& texts) : texts_(texts) {}

    // Maps a fetched parameter (null: the host lacks it, nothing is bound)
    // to a field of the record; returns the parameter.
    template <class Param, class Field>
    Param* bind(Param* param, ProfileRole role, Field field, ReadAt when = ReadAt::render_time) {
        if (!param) return nullptr;
        bindings_.push_back(std::make_unique<FieldBinding<Record, Param, Field>>(param, role, std::move(field), when));
        if (role == ProfileRole::custom) selector_.add_custom(param);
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
        for (const auto& binding : bindings_) {
            if (binding->from_profile()) binding->set_value(profile->profile);
        }
        return true;
    }

    // Writes the record for a render at `time`: from the parameters while
    // "Custom" is selected, otherwise the chosen profile's whole record (the
    // presence flag kept) with the strength parameters over it. An id without
    // profile, or no list, leaves the record as it was. True for "Custom".
    bool write(Record& record, double time) const {
        const std::string id = selector_.selected();
        if (ProfileSelector::is_custom(id)) {
            for (const auto& binding : bindings_) binding->write(record, time);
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
    std::vector<std::unique_ptr<ParamBinding<Record>>> bindings_;
};

}  // namespace velotone::ofx
