#pragma once

// The fixed option lists of choice parameters whose option index stands for
// a value of a record: the option texts and the values in the same order.

#include <array>
#include <cstdint>

#include "ofx/contexts/choice_position.h"
#include "ofx/support/param_descriptors.h"
#include "ofx/support/params.h"

namespace velotone::ofx {

struct FixedChoice {
    const char* text;
    int32_t value;
};

inline constexpr std::array<FixedChoice, 2> expand_color_modes{{{"Normal", 0}, {"Luma", 1}}};
inline constexpr std::array<FixedChoice, 3> perforation_modes{{{"Negative", 0}, {"Positive", 1}, {"OFF", 2}}};
inline constexpr std::array<FixedChoice, 2> film_orientations{{{"Vertical", 0}, {"Horizontal", 1}}};

// One option per entry, the text as option and as label.
template <std::size_t N>
void append_fixed_options(OFX::ChoiceParamDescriptor& choice, const std::array<FixedChoice, N>& options) {
    for (const FixedChoice& option : options) choice.appendOption(option.text, option.text);
}

// The value of the choice's current option; an index outside the options
// (from a saved project or a script) stands for the first one, as does a
// missing parameter.
template <std::size_t N>
int32_t fixed_choice_value(const OFX::ChoiceParam* choice, const std::array<FixedChoice, N>& options) {
    return options[choice_position(choice ? choice->getValue() : 0, N)].value;
}

}  // namespace velotone::ofx
