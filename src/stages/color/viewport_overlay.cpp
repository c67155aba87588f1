/*
 * Binds an overlay picture and its position for the kernel that lays it into the source; both are
 * fixed at construction, and no State is involved.
 */
#include "stages/color/viewport_overlay.h"

#include "stages/color/viewport_overlay_arguments.h"

namespace velotone {

ViewportOverlayKernel::ViewportOverlayKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                                             const std::shared_ptr<TextureHolder>& destination,
                                             const std::shared_ptr<TextureHolder>& overlay, const math::float2& origin,
                                             bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue, args::viewport_overlay::kernel, source, destination, wait_until_completed, library_path),
      overlay_(overlay),
      origin_(origin) {}

ViewportOverlayKernel::~ViewportOverlayKernel() = default;

void ViewportOverlayKernel::setup(CommandEncoder& encoder) {
    namespace vo = args::viewport_overlay;
    // With a null overlay the slot is left unbound, while the origin is still set.
    if (overlay_) encoder.set(overlay_, vo::overlay);
    // Copied field by field into the arguments' own struct, whose 8-byte layout is asserted there.
    encoder.set(vo::Origin{origin_.x, origin_.y}, vo::origin);
}

}  // namespace velotone
