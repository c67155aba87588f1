/*
 * Drives the host's selector and the parameters it hides; clear and offer_custom_only need a
 * non-null selector, which ProfileSelection::update_selectors checks first.
 */
#include "ofx/contexts/profile_selector.h"

namespace velotone::ofx {

void ProfileSelector::add_custom(OFX::ValueParam* param) {
    if (param) custom_.push_back(param);
}

std::string ProfileSelector::selected() const { return selector_ ? selector_->getValue() : custom_profile_id; }

void ProfileSelector::clear() const {
    selector_->deleteAllKeys();
    if (selector_->getNOptions() > 0) selector_->resetOptions();
}

void ProfileSelector::offer_custom_only() const {
    selector_->appendOption(custom_profile_id, custom_profile_label);
    selector_->setDefault(custom_profile_id);
    if (selector_->getValue().empty()) selector_->setValue(custom_profile_id);
}

void ProfileSelector::update_custom_visibility() const {
    if (!selector_) return;
    // An empty value counts as a preset and hides them too, so offer_custom_only replaces it
    // beforehand.
    const bool hidden = !is_custom(selector_->getValue());
    for (OFX::ValueParam* param : custom_) param->setIsSecret(hidden);
}

// Runs before ProfileSelection::changed copies a preset, so its values do not land among old keys.
void ProfileSelector::delete_custom_keys() const {
    for (OFX::ValueParam* param : custom_) param->deleteAllKeys();
}

}  // namespace velotone::ofx
