#pragma once

// The built-in gate table: seven film gate formats with their embedded
// gate and perforation scans. Built on first use, then read-only.

#include <vector>

#include "stages/overscan/gate_definition.h"
#include "states/patch_state.h"

namespace velotone {

// The seven formats in table order (Super 8 first, the 65 mm format last).
const std::vector<OverscanBundleDefinition>& gate_definitions();

// The perforation state of each format, in table order; both perforation
// variants of a format carry a copy of it.
const std::vector<states::PatchState>& perforation_definitions();

// Every gate and perforation image set, index format * 6 + layer (layers as
// in gate_formats.h). Sets with the same pictures are separate copies.
const std::vector<GateImageSet>& gate_image_sets();

}  // namespace velotone
