#pragma once

#include "ofx/support/params.h"

namespace velotone::ofx {

// A tool's mask view switch is greyed out while the tool is off. Returns
// the enable switch's value at `time` (off without a switch), which the mask
// view switch now follows.
inline bool follow_enable_switch(const OFX::BooleanParam* enabled, OFX::BooleanParam& mask_mode, double time) {
    const bool on = enabled && enabled->getValueAtTime(time);
    mask_mode.setEnabled(on);
    return on;
}

}  // namespace velotone::ofx
