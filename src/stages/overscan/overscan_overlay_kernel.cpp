/*
 * Feeds the overscan overlay kernel with one gate layer and the values that place it. Source and
 * destination live in the Kernel base, the layer and options here. The offset is worked out afresh
 * in setup(), so textures may be swapped between runs with no further call.
 */
#include "stages/overscan/overscan_overlay_kernel.h"

#include "gpu/texture_holder.h"
#include "stages/overscan/overscan_overlay_arguments.h"

namespace velotone {

namespace oo = args::overscan_overlay;

OverscanOverlayKernel::OverscanOverlayKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                                             const std::shared_ptr<TextureHolder>& destination,
                                             const std::shared_ptr<TextureHolder>& overlay, Options options,
                                             bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue, oo::kernel, source, destination, wait_until_completed, library_path),
      overlay_(overlay),
      options_(options) {}

OverscanOverlayKernel::~OverscanOverlayKernel() = default;

void OverscanOverlayKernel::set_texture(const std::shared_ptr<TextureHolder>& overlay) { overlay_ = overlay; }

void OverscanOverlayKernel::update_offset() {
    const std::shared_ptr<TextureHolder>& destination = get_destination();
    if (!destination || !overlay_) {
        return;
    }
    // Each size becomes a float before the subtraction, so a larger layer gives a negative offset:
    // 2000 on a picture of 1920 gives -40, and 1000 gives 460.
    offset_ = math::float2{(float(destination->get_width()) - float(overlay_->get_width())) * 0.5f,
                           (float(destination->get_height()) - float(overlay_->get_height())) * 0.5f};
}

void OverscanOverlayKernel::setup(CommandEncoder& encoder) {
    update_offset();
    // With no layer its slot is not set here, and the offset bound below is the one kept from
    // before.
    if (overlay_) {
        encoder.set(overlay_, oo::overlay);
    }
    encoder.set(options_.level, oo::level);
    encoder.set(options_.switch_a, oo::switch_a);
    encoder.set(options_.switch_b, oo::switch_b);
    encoder.set({offset_[0], offset_[1]}, oo::offset);
}

}  // namespace velotone
