#pragma once

#include <cstddef>
#include <memory>

#include "stages/overscan/gate_definition.h"
#include "stages/overscan/gates_cache.h"
#include "stages/overscan/overscan_assemble_kernel.h"
#include "states/overscan.h"

namespace velotone {

class TextureHolder;

// Turns the chosen film gate into the two textures of one overscan pass: the
// gate frame (the fitted gate scan's sides with the perforation strips laid
// over them, at the fitted scan's size) and the picture mask that goes with
// it. The strips come from the gate cache it is given; one assemble pass
// composes them.
class OverscanAssembler {
public:
    struct GateLayer {
        std::shared_ptr<TextureHolder> frame;
        std::shared_ptr<TextureHolder> mask;
    };

    // `target` is the placed picture: only its queue and description are
    // used. The gate's textures come from `scans`.
    OverscanAssembler(const std::shared_ptr<TextureHolder>& target,
                      const std::shared_ptr<const OverscanBundleDefinition>& definition, states::Overscan overscan,
                      impl::gates_cache& scans = *impl::gates_cache::instance());

    // The gate layer for the target, or empty when no gate frame can be made
    // (no gate split, a split without sides, a perforation strip missing).
    // Every request to the gate cache carries this pass's own settings, and
    // no lock is held across them.
    std::shared_ptr<GateLayer> assemble();

    // The option block of a gate frame: the right perforation strip's start
    // (1 - its width / the gate frame's width), the perforation weights (the
    // switches of the format's mode-0 perforation variant, exchanged when
    // the gate is mirrored; 0 in perforation mode 2) and the exposure (the
    // record's plus the format's offset).
    static OverscanAssembleOptions make_options(const OverscanBundleDefinition& definition,
                                                const states::OverscanSettings& overscan,
                                                std::size_t right_perforation_width, std::size_t gate_width);

private:
    impl::gates_cache& scans_;
    std::shared_ptr<TextureHolder> target_;
    std::shared_ptr<const OverscanBundleDefinition> definition_;
    states::Overscan overscan_;
};

}  // namespace velotone
