/*
 * Gathers the strips of one gate frame from the cache and composes them in a single pass. The gate
 * split comes first, since the descriptions of its left and right sides are the sizes the
 * perforation strips are asked for. The widths that come back then feed the option block. A
 * missing piece ends the work with null, which the caller has to handle.
 */
#include "stages/overscan/overscan_assembler.h"

#include <utility>

#include "gpu/texture_holder.h"

namespace velotone {

// The cache is held by reference and must outlive the assembler; the target, definition and
// settings are kept by the object itself.
OverscanAssembler::OverscanAssembler(const std::shared_ptr<TextureHolder>& target,
                                     const std::shared_ptr<const OverscanBundleDefinition>& definition,
                                     states::Overscan overscan, impl::gates_cache& scans)
    : scans_(scans), target_(target), definition_(definition), overscan_(std::move(overscan)) {}

OverscanAssembleOptions OverscanAssembler::make_options(const OverscanBundleDefinition& definition,
                                                        const states::OverscanSettings& overscan,
                                                        std::size_t right_perforation_width, std::size_t gate_width) {
    OverscanAssembleOptions options;
    // Both widths become floats before the division, which as integers would give 0 for a strip
    // narrower than the gate. A strip 500 wide in a gate 2000 wide starts at 1 - 0.25 = 0.75. The
    // gate width must not be 0.
    options[OverscanAssembleOptions::right_perforation_start] =
        1.0f - float(right_perforation_width) / float(gate_width);
    // The mode-0 variant's switches serve every mode; a mirrored gate has its
    // perforations on the other side.
    bool left = definition.perforations[0].left_perforations != 0;
    bool right = definition.perforations[0].right_perforations != 0;
    if (overscan.flip) {
        std::swap(left, right);
    }
    // Mode 2 hides the strips through their weights alone. assemble() still requests and binds
    // them, so a strip that cannot be made gives null in that mode too.
    const float weight = overscan.perforation_mode == 2 ? 0.0f : 1.0f;
    options[OverscanAssembleOptions::left_perforation_weight] = left ? weight : 0.0f;
    options[OverscanAssembleOptions::right_perforation_weight] = right ? weight : 0.0f;
    options[OverscanAssembleOptions::exposure] = overscan.exposure + definition.exposure_offset;
    return options;
}

std::shared_ptr<OverscanAssembler::GateLayer> OverscanAssembler::assemble() {
    impl::gates_cache* const cache = &scans_;
    const void* queue = target_->get_command_queue();
    const TextureDesc target_desc = target_->get_desc();
    // Each request carries the frame's own settings, so that instances with
    // other settings may ask at the same time.
    const states::OverscanSettings& settings = overscan_;
    const std::shared_ptr<OverscanSplit> split = cache->get_gate_layer(queue, definition_, settings, target_desc);
    // Top and bottom are not required here, as the assemble kernel skips strips it does not have.
    if (!split || !split->left || !split->right) {
        return nullptr;
    }
    const std::shared_ptr<PerfSplit> left_perforation =
        cache->get_perforation_layer(queue, definition_, settings, split->left->get_desc());
    if (!left_perforation || !left_perforation->texture) {
        return nullptr;
    }
    const std::shared_ptr<PerfSplit> right_perforation =
        cache->get_perforation_layer(queue, definition_, settings, split->right->get_desc());
    if (!right_perforation || !right_perforation->texture) {
        return nullptr;
    }
    const OverscanAssembleOptions options =
        make_options(*definition_, overscan_, right_perforation->texture->get_width(), split->desc.width);
    // The new frame is both source and destination of the pass, so the placed picture itself is
    // not read here.
    const std::shared_ptr<TextureHolder> frame = split->desc.make(queue);
    const auto kernel = std::make_shared<OverscanAssembleKernel>(queue, frame, frame, split->left, split->right,
                                                                 split->top, split->bottom, left_perforation->texture,
                                                                 right_perforation->texture, options, false, "");
    kernel->process();
    // The layer shares ownership of the mask, which keeps it alive after the local kernel is gone.
    return std::make_shared<GateLayer>(GateLayer{frame, kernel->get_mask()});
}

}  // namespace velotone
