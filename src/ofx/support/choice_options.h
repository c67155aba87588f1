#pragma once

#include <string>

#include "ofx/support/property_set.h"

// The option lists of choice parameters, shared by their descriptors and
// instances.
namespace OFX::Private {

// Appends `option` as the next shown option. A non-empty `label` explains
// the option: a line "option: label" is added to the parameter's hint.
void appendChoiceOption(const PropertySet& props, const std::string& option, const std::string& label);

// Appends a string-valued option: `value` is what the parameter holds and
// the project stores, `label` what the user sees (the value when empty).
void appendStrChoiceOption(const PropertySet& props, const std::string& value, const std::string& label);

void resetChoiceOptions(const PropertySet& props);
void resetStrChoiceOptions(const PropertySet& props);
int countChoiceOptions(const PropertySet& props);

}  // namespace OFX::Private
