/*
 * Builds the option lists of choice parameters in host properties, using the current number of
 * options as the index of the next: with options at 0 and 1, the count is 2 and the new one goes
 * to 2.
 */
#include "ofx/support/choice_options.h"

#include "ofx/api/ofx_param.h"

namespace OFX::Private {

void appendChoiceOption(const PropertySet& props, const std::string& option, const std::string& label) {
    const int count = countChoiceOptions(props);
    if (!label.empty()) {
        std::string hint = props.propGetString(kOfxParamPropHint);
        if (!hint.empty()) {
            hint += "\n";
        }
        // An existing hint stays in front, one line per labelled option.
        hint += option + ": " + label;
        props.propSetString(kOfxParamPropHint, hint);
    }
    props.propSetString(kOfxParamPropChoiceOption, option, count);
}

void appendStrChoiceOption(const PropertySet& props, const std::string& value, const std::string& label) {
    // Counted once before either write, so value and shown text share an index.
    const int count = countChoiceOptions(props);
    props.propSetString(kOfxParamPropChoiceEnum, value, count);
    props.propSetString(kOfxParamPropChoiceOption, label.empty() ? value : label, count);
}

void resetChoiceOptions(const PropertySet& props) { props.propReset(kOfxParamPropChoiceOption); }

void resetStrChoiceOptions(const PropertySet& props) {
    props.propReset(kOfxParamPropChoiceOption);
    props.propReset(kOfxParamPropChoiceEnum);
}

int countChoiceOptions(const PropertySet& props) { return props.propGetDimension(kOfxParamPropChoiceOption); }

}  // namespace OFX::Private
